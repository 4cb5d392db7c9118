// The real window on a private desktop session (session bus, accessibility bus, virtual X
// server) publishes its semantic nodes to assistive technology: a probe written against the
// platform's accessibility library finds every kind of node by id (inputs included), edits the
// commit message, checks screen extents and a list item, stages a file with a button press and
// hears the tabs announce a new selection.
#include "support/sandbox.hpp"
#include "support/test_repo.hpp"
#include "x_session.hpp"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace git_client::testing {
namespace {

const std::filesystem::path bus_launcher = "/usr/libexec/at-spi-bus-launcher";
// Debian's interpreter, the one its accessibility bindings are installed for.
const std::filesystem::path system_python = "/usr/bin/python3";
const std::filesystem::path probe_script =
    std::filesystem::path(__FILE__).parent_path() / "atspi_probe.py";
// The probe's own deadline, as patient as every other wait of the session: it starts before the
// client has shown its window. The outer time-out only catches a probe that hangs in a call.
constexpr auto probe_seconds = session_patience.count();
constexpr auto probe_timeout_seconds = probe_seconds + 10;

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Why the session cannot be built on this machine; empty when it can.
std::string missing_tools(const std::filesystem::path& dir) {
    if (run_command(dir, {"dbus-daemon", "--version"}).status != 0)
        return "dbus-daemon (package dbus)";
    if (!std::filesystem::exists(bus_launcher))
        return bus_launcher.string() + " (package at-spi2-core)";
    if (run_command(dir, {system_python.string(), "-c", "import pyatspi"}).status != 0)
        return "pyatspi for " + system_python.string() + " (package python3-pyatspi)";
    return {};
}

bool bus_name_owned(const std::filesystem::path& dir, const std::string& bus,
                    const std::string& name) {
    // Asks the bus itself: a call to the name would start a second launcher by activation.
    const CommandResult owned = run_command(
        dir, {"dbus-send", "--bus=" + bus, "--print-reply", "--dest=org.freedesktop.DBus",
              "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name});
    return owned.status == 0 && owned.out.find("boolean true") != std::string::npos;
}

// One private desktop session: session bus, accessibility bus, X server, the client on the
// repository, and the probe. Answers the probe's result, or a status of -1 and the reason when
// the session could not be set up.
CommandResult probe_session(const std::filesystem::path& dir, const std::string& binary,
                            const TestRepo& repo) {
    const auto runtime = dir / "runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const std::string bus = "unix:path=" + (dir / "session-bus").string();
    const std::vector<std::string> session = {"DBUS_SESSION_BUS_ADDRESS=" + bus,
                                              "XDG_RUNTIME_DIR=" + runtime.string()};

    const Child session_bus({"dbus-daemon", "--session", "--nofork", "--address=" + bus},
                            environment_with(session), dir / "session-bus.log");
    if (!session_bus.started() ||
        !wait_for([&] { return bus_name_owned(dir, bus, "org.freedesktop.DBus"); }))
        return {-1, "the session bus did not come up: " + read_file(dir / "session-bus.log")};

    const int number = free_display();
    const std::string display = ":" + std::to_string(number);
    // -noreset: by default the server forgets root window properties whenever its last client
    // leaves, and the bus launcher announces the bus there before the client connects.
    const Child server(
        {"Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"},
        environment_with({}), dir / "xvfb.log");
    if (number < 0 || !server.started() || !wait_for([&] { return display_up(server, number); }))
        return {-1, "the X server did not come up: " + read_file(dir / "xvfb.log")};

    // With a display the launcher also sets the bus address on the root window (AT_SPI_BUS),
    // where Qt's bridge reads it while it starts and connects at once. Asked over the session
    // bus instead, Debian's Qt 5.15 may register the application before that connection exists
    // and never tries again, so the application would appear in some sessions only.
    std::vector<std::string> launcher_environment = session;
    launcher_environment.push_back("DISPLAY=" + display);
    const Child accessibility_bus({bus_launcher.string(), "--launch-immediately"},
                                  environment_with(launcher_environment),
                                  dir / "accessibility-bus.log");
    if (!accessibility_bus.started() ||
        !wait_for([&] { return bus_name_owned(dir, bus, "org.a11y.Bus"); }))
        return {-1, "the accessibility bus did not come up: " +
                        read_file(dir / "accessibility-bus.log")};

    std::vector<std::string> client_environment = session;
    client_environment.insert(client_environment.end(),
                              {"DISPLAY=" + display, "GIT_CLIENT_REPO=" + repo.path().string(),
                               "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"});
    const Child client({binary, "--theme", "light", "--size", "1280x800"},
                       environment_with(client_environment), dir / "client.log");
    if (!client.started())
        return {-1, "the client did not start"};

    std::vector<std::string> probe = {"env", "-u", "DISPLAY", "-u", "AT_SPI_BUS_ADDRESS"};
    probe.insert(probe.end(), session.begin(), session.end());
    probe.insert(probe.end(),
                 {"timeout", std::to_string(probe_timeout_seconds), system_python.string(),
                  probe_script.string(), std::to_string(client.pid()),
                  std::to_string(probe_seconds), repo.head_id()});
    CommandResult probed = run_command(dir, probe);
    if (probed.status == 0 && !client.running())
        return {-1, "the client ended during the probe: " + read_file(dir / "client.log")};
    probed.out += "\nclient log:\n" + read_file(dir / "client.log");
    return probed;
}

TEST(AtspiWindow, ProbeFindsEditsAndPressesNodesByIdAndHearsSelection) {
    const char* binary = std::getenv("GIT_CLIENT_BINARY");
    ASSERT_TRUE(binary) << "GIT_CLIENT_BINARY names the built client";
    const AdoptOrphans adopt_bus_helpers; // the accessibility bus and its registry
    const auto dir = make_temp_dir("atspi");
    const std::string missing = missing_tools(dir);
    ASSERT_EQ(missing, "") << "the accessibility session needs " << missing
                           << "; ./dev installs the development packages";

    TestRepo repo("atspi-repo");
    repo.commit_file("notes.txt", "first\n", "Add notes");
    repo.write("notes.txt", "first\nsecond\n");

    const CommandResult probed = probe_session(dir, binary, repo);
    EXPECT_EQ(probed.status, 0) << probed.out;
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-only"}), "notes.txt\n")
        << "the Stage button pressed over the bus staged the file";
}

} // namespace
} // namespace git_client::testing
