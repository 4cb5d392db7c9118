/*
 * Runs real child processes through `run` and checks what comes back. It checks captured stdout,
 * stderr and exit status, input that the child never reads, and arguments passed verbatim. It also
 * checks killing the whole process group at the time bound, failure past the output bound, and
 * telling a missing program apart from one that cannot start. Most cases go through `sh -c` via
 * the `shell` helper. The timeout case reads /proc to confirm that a background grandchild really
 * ended.
 */
#include "bounded_command/bounded_command.hpp"
#include "support/sandbox.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace bounded_command {
namespace {

using namespace std::chrono_literals;

// The positional fields are program, arguments, standard input, output limit and time limit.
// Defaults are 5 seconds and 64 KiB, ample for every script here that is not testing a bound.
Invocation shell(const std::string& script, std::string input = "",
                 std::chrono::milliseconds time_limit = 5s, std::size_t output_limit = 65536) {
    return {"sh", {"-c", script}, std::move(input), output_limit, time_limit};
}

// Whether the process is still running (a zombie or a vanished process is not).
bool running(const std::string& pid) {
    // A zombie's or kernel thread's cmdline reads empty, and a vanished pid has no file, so both
    // count as not running.
    std::ifstream cmdline("/proc/" + pid + "/cmdline");
    std::stringstream content;
    content << cmdline.rdbuf();
    return !content.str().empty();
}

// A killed process takes a moment to be torn down after the signal: whether it is gone within a
// few seconds.
bool ends_soon(const std::string& pid) {
    // Polls every 10 ms, giving up after 5 seconds.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (running(pid)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(BoundedCommand, ReturnsOutputErrorAndExitStatus) {
    // `cat` echoes the input back on stdout, so stdout and stderr can be checked apart. `exit 3`
    // checks that a nonzero status is reported as a result, not as a failure to run.
    const auto run_result =
        run(shell("cat; echo to-stderr >&2; exit 3", std::string("line one\nline two\n")));

    ASSERT_TRUE(run_result) << run_result.error().message;
    EXPECT_EQ(run_result->standard_output, "line one\nline two\n");
    EXPECT_EQ(run_result->standard_error, "to-stderr\n");
    EXPECT_EQ(run_result->status.code, 3);
    EXPECT_FALSE(run_result->status.success());
}

TEST(BoundedCommand, ChildThatIgnoresItsInputStillFinishes) {
    // 4 MiB (4 << 20 bytes) is far more than a pipe holds. The run must still finish when the
    // child exits without reading any of it.
    const auto run_result = run(shell("echo done", std::string(4 << 20, 'x')));

    ASSERT_TRUE(run_result) << run_result.error().message;
    EXPECT_EQ(run_result->standard_output, "done\n");
    EXPECT_TRUE(run_result->status.success());
}

TEST(BoundedCommand, ArgumentsArePassedWithoutAShell) {
    // `%s|` is repeated for each argument. The space, `$HOME` and `*` come back unchanged, which
    // shows that no shell split or expanded them.
    const auto run_result =
        run({"printf", {"%s|", "two words", "$HOME", "*"}, "", 1024, std::chrono::seconds(5)});

    ASSERT_TRUE(run_result) << run_result.error().message;
    EXPECT_EQ(run_result->standard_output, "two words|$HOME|*|");
}

TEST(BoundedCommand, ChildAndItsGroupAreKilledAtTheTimeBound) {
    const auto pid_file = git_client::testing::make_temp_dir("bounded") / "background.pid";
    // The shell backgrounds a 30-second sleep, records its pid and waits for it, so only the
    // 1-second bound can end the run.
    const auto run_result =
        run(shell("sleep 30 & echo $! > '" + pid_file.string() + "'; wait", "", 1s));

    ASSERT_FALSE(run_result);
    EXPECT_EQ(run_result.error().kind, FailureKind::TimedOut);
    std::ifstream file(pid_file);
    std::string background;
    file >> background;
    ASSERT_FALSE(background.empty());
    // The sleep is the shell's child. It ends only if the kill reaches the whole process group,
    // not just `sh`.
    EXPECT_TRUE(ends_soon(background)) << "the background child outlived the bound";
}

TEST(BoundedCommand, OutputBeyondTheBoundFails) {
    // Exactly the limit, 1000 bytes, is still accepted.
    const auto at_bound = run(shell("head -c 1000 /dev/zero", "", 5s, 1000));
    ASSERT_TRUE(at_bound) << at_bound.error().message;
    EXPECT_EQ(at_bound->standard_output.size(), 1000u);

    for (const std::string script :
         {"head -c 1001 /dev/zero", "head -c 1001 /dev/zero >&2", "cat /dev/zero"}) {
        const auto beyond = run(shell(script, "", 5s, 1000));
        ASSERT_FALSE(beyond) << script;
        EXPECT_EQ(beyond.error().kind, FailureKind::OutputLimitExceeded) << script;
    }
}

TEST(BoundedCommand, MissingProgramIsToldApart) {
    // A name not found on PATH and a missing absolute path are both reported as ProgramNotFound.
    for (const std::string program : {"no-such-program-anywhere", "/no/such/program"}) {
        const auto run_result = run({program, {}, "", 1024, 5s});
        ASSERT_FALSE(run_result) << program;
        EXPECT_EQ(run_result.error().kind, FailureKind::ProgramNotFound) << program;
    }
    // The file exists but is not executable, so this must be StartFailed rather than
    // ProgramNotFound.
    const auto not_executable = run({"/etc/hostname", {}, "", 1024, 5s});
    ASSERT_FALSE(not_executable);
    EXPECT_EQ(not_executable.error().kind, FailureKind::StartFailed);
}

} // namespace
} // namespace bounded_command
