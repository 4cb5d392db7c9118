// The real window under a virtual X server: a double-click on "Discard file" only arms it, and a
// deliberate press then discards. The button's place comes from the client's own semantics dump
// of the same repository at the same size; git's file bytes are the judge.
#include "support/sandbox.hpp"
#include "support/test_repo.hpp"
#include "ui/frame/frame_parts.hpp"
#include "x_client_window.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace git_client::testing {
namespace {

constexpr auto committed = "one\ntwo\n";
constexpr auto modified = "one\nTWO\n";

// The rectangles of the semantic nodes the client publishes for `repo` at 1280 × 800.
std::map<std::string, orvo_ui::Rect> semantic_rects(const TestRepo& repo) {
    const auto runtime = make_temp_dir("runtime");
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const CommandResult dump = run_command(
        repo.path(), {"env", "XDG_RUNTIME_DIR=" + runtime.string(),
                      "LSAN_OPTIONS=print_suppressions=0:detect_leaks=0",
                      "GIT_CLIENT_REPO=" + repo.path().string(), std::getenv("GIT_CLIENT_BINARY"),
                      "--theme", "light", "--size", "1280x800", "--semantics"});
    EXPECT_EQ(dump.status, 0) << dump.out;
    std::map<std::string, orvo_ui::Rect> rects;
    const nlohmann::json nodes = nlohmann::json::parse(dump.out, nullptr, false);
    if (!nodes.is_array())
        return rects;
    for (const nlohmann::json& node : nodes) {
        const nlohmann::json& rect = node["rect"];
        rects[node["id"].get<std::string>()] = {rect["x"].get<double>(), rect["y"].get<double>(),
                                                rect["w"].get<double>(), rect["h"].get<double>()};
    }
    return rects;
}

TEST(WindowDoubleClick, OnDiscardFileOnlyArmsItAndADeliberatePressDiscards) {
    ASSERT_NE(std::getenv("GIT_CLIENT_BINARY"), nullptr);
    TestRepo repo("double-click");
    repo.git({"config", "user.name", "Tester"});
    repo.git({"config", "user.email", "tester@example.test"});
    repo.commit_file("notes.txt", committed, "base");
    repo.write("notes.txt", modified);
    const std::map<std::string, orvo_ui::Rect> rects = semantic_rects(repo);
    ASSERT_TRUE(rects.contains("git.discard-file") && rects.contains("git.screen.changes"));
    const orvo_ui::Rect discard = rects.at("git.discard-file");
    const orvo_ui::Rect changes_tab = rects.at("git.screen.changes");
    const orvo_ui::Rect history_tab = rects.at("git.screen.history");

    XClientWindow x(make_temp_dir("xvfb"));
    ASSERT_EQ(x.start({"GIT_CLIENT_REPO=" + repo.path().string()}), "");
    const orvo_ui::Theme theme = orvo_ui::Theme::light();
    ASSERT_TRUE(x.wait_for_fill(changes_tab, 5, theme.accent)) << "the window was never drawn";

    const auto move_to = [&](orvo_ui::Point at) {
        std::vector<std::string> arguments = {"mousemove", "--sync"};
        for (std::string& coordinate : x.screen_position(at))
            arguments.push_back(std::move(coordinate));
        return x.xdotool(arguments).status;
    };
    ASSERT_EQ(move_to(discard.centre()), 0);
    ASSERT_EQ(x.xdotool({"click", "--repeat", "2", "--delay", "120", "1"}).status, 0);
    // The window takes events in order: once the History tab shows the pointer's hover, both
    // presses have been handled.
    ASSERT_EQ(move_to(history_tab.centre()), 0);
    ASSERT_TRUE(x.wait_for_fill(history_tab, 5, ui::hovered_control_fill(theme)));
    EXPECT_EQ(repo.read("notes.txt"), modified) << "the double-click discarded the file";
    EXPECT_TRUE(x.wait_for_fill(discard, 3, theme.danger)) << "the first press armed the button";

    // Beyond the distance of a double-click from the earlier presses, still on the button.
    ASSERT_EQ(move_to({discard.centre().x + 10, discard.centre().y}), 0);
    ASSERT_EQ(x.xdotool({"click", "1"}).status, 0);
    EXPECT_TRUE(wait_for([&] { return repo.read("notes.txt") == committed; }))
        << "the deliberate press did not discard";
    EXPECT_TRUE(x.client_running());
}

} // namespace
} // namespace git_client::testing
