// The headless switches end to end: the built client, run on real repositories.
#include "support/sandbox.hpp"
#include "support/test_repo.hpp"

#include <array>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace git_client::testing {
namespace {

// Empty when the variable is unset; the fixture's SetUp then fails every test.
std::string client_binary() {
    const char* binary = std::getenv("GIT_CLIENT_BINARY");
    return binary ? binary : "";
}

// A private runtime directory, so that Qt has no reason to warn on standard error.
std::string runtime_directory() {
    // Built once per test binary and reused by every run_client call. owner_all gives mode 0700,
    // the permissions Qt expects of XDG_RUNTIME_DIR.
    static const std::filesystem::path directory = [] {
        auto made = make_temp_dir("runtime");
        std::filesystem::permissions(made, std::filesystem::perms::owner_all);
        return made;
    }();
    return directory.string();
}

// Leak checking of sanitizer builds stays on, but without its report of suppressions, which
// would mix with the output under test.
std::string quiet_leak_options() {
    const char* options = std::getenv("LSAN_OPTIONS");
    // Any existing options are kept and print_suppressions is appended after them. When the
    // variable is unset the result is "LSAN_OPTIONS=:print_suppressions=0".
    return std::string("LSAN_OPTIONS=") + (options ? options : "") + ":print_suppressions=0";
}

// Runs the client in `cwd` with extra environment assignments ("NAME=value").
CommandResult run_client(const std::filesystem::path& cwd, std::vector<std::string> assignments,
                         const std::vector<std::string>& arguments) {
    // env applies its assignments in order, so a caller's assignment of the same name overrides
    // these two defaults. All of them reach only the client process.
    std::vector<std::string> argv = {"env", "XDG_RUNTIME_DIR=" + runtime_directory(),
                                     quiet_leak_options()};
    argv.insert(argv.end(), assignments.begin(), assignments.end());
    argv.push_back(client_binary());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_command(cwd, argv);
}

// Only trailing newlines are removed; other whitespace stays.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

class HeadlessSwitches : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(client_binary().empty()) << "GIT_CLIENT_BINARY names the built client";
    }
};

// A repository with a modified, a deleted and an untracked file.
TestRepo repo_with_changes() {
    // The identity is set in the repository itself, so the commit does not depend on the host's
    // git configuration.
    TestRepo repo("stage-commit");
    repo.git({"config", "user.name", "Launch Tester"});
    repo.git({"config", "user.email", "launch.tester@example.test"});
    repo.commit_file("kept.txt", "one\n", "First");
    repo.commit_file("gone.txt", "bye\n", "Second");
    repo.write("kept.txt", "one\ntwo\n");
    repo.remove("gone.txt");
    // This leaves kept.txt modified, gone.txt deleted and notes/new.txt untracked inside a
    // subdirectory.
    repo.write("notes/new.txt", "fresh\n");
    return repo;
}

TEST_F(HeadlessSwitches, StageCommitRecordsEveryChangeAndNamesTheCommit) {
    const TestRepo repo = repo_with_changes();
    // The directory exists but the shot inside it is never written. This shows that --stage-commit
    // ends the launch before --shots-narrow runs.
    const auto shot = make_temp_dir("unwritten") / "narrow.png";
    const CommandResult result =
        run_client(make_temp_dir("elsewhere"), {"GIT_CLIENT_REPO=" + repo.path().string()},
                   {"--stage-commit", "Record the lot", "--shots-narrow", shot.string()});

    ASSERT_EQ(result.status, 0) << result.out;
    const std::string short_id = trimmed(repo.git({"rev-parse", "--short=7", "HEAD"}));
    // Expected form: "git_client: committed abc1234 to /tmp/…/stage-commit", with the
    // seven-character short id.
    EXPECT_EQ(result.out,
              "git_client: committed " + short_id + " to " + repo.path().string() + "\n");
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), "Record the lot\n");
    // A clean status with --untracked-files=all shows the untracked file in notes/ was staged as
    // well.
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), "");
    EXPECT_EQ(repo.git({"show", "--name-status", "--format=", "HEAD"}),
              "D\tgone.txt\nM\tkept.txt\nA\tnotes/new.txt\n");
    EXPECT_FALSE(std::filesystem::exists(shot)) << "only the commit runs";
}

TEST_F(HeadlessSwitches, StageCommitWithoutARepositoryVariableCommitsTheCurrentDirectory) {
    const TestRepo repo = repo_with_changes();
    // The "=value" form of the switch, with no GIT_CLIENT_REPO set, so the working directory
    // decides the repository.
    const CommandResult result = run_client(repo.path(), {}, {"--stage-commit=Here"});
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_TRUE(result.out.ends_with(" to " + repo.path().string() + "\n")) << result.out;
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), "Here\n");
}

// A variable that is not UTF-8 still names the repository: falling back to the current
// directory would commit another repository's changes.
TEST_F(HeadlessSwitches, StageCommitUsesARepositoryVariableThatIsNotUtf8AsItsBytes) {
    // The byte 0xff can never occur in UTF-8, and a POSIX path keeps it as a raw byte.
    const std::filesystem::path named = make_temp_dir("raw-name") / "repo-\xff";
    std::filesystem::create_directories(named);
    ASSERT_EQ(run_command(named, {"git", "init", "-q", "-b", "main"}).status, 0);
    const TestRepo repo = TestRepo::at(named);
    repo.git({"config", "user.name", "Launch Tester"});
    repo.git({"config", "user.email", "launch.tester@example.test"});
    repo.write("a.txt", "a\n");
    // A second repository with pending changes serves as the working directory. Its last commit
    // and status must stay unchanged afterwards.
    const TestRepo current = repo_with_changes();
    const std::string current_status = current.git({"status", "--porcelain"});

    const CommandResult result =
        run_client(current.path(), {"GIT_CLIENT_REPO=" + named.string()}, {"--stage-commit=Raw"});

    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_TRUE(result.out.ends_with(" to " + named.string() + "\n")) << result.out;
    EXPECT_EQ(repo.git({"log", "--format=%s"}), "Raw\n");
    EXPECT_EQ(current.git({"log", "-1", "--format=%s"}), "Second\n");
    EXPECT_EQ(current.git({"status", "--porcelain"}), current_status);
}

// git refuses to record a commit that changes nothing, on a branch with commits or without.
TEST_F(HeadlessSwitches, StageCommitWithNothingToCommitFailsAsGitDoes) {
    TestRepo clean("clean");
    clean.git({"config", "user.name", "Launch Tester"});
    clean.git({"config", "user.email", "launch.tester@example.test"});
    // The first pass runs on an unborn branch, where rev-parse prints nothing. The second pass
    // runs after one commit. Each pass checks that HEAD is the same after the refused commit.
    for (const bool with_commit : {false, true}) { // an unborn branch first
        if (with_commit)
            clean.commit_file("a.txt", "a\n", "First");
        const std::string head = clean.try_git({"rev-parse", "-q", "--verify", "HEAD"}).out;
        ASSERT_NE(clean.try_git({"commit", "-m", "Nothing"}).status, 0) << "git refuses too";

        const CommandResult result =
            run_client(clean.path(), {"GIT_CLIENT_REPO=" + clean.path().string()},
                       {"--stage-commit", "Nothing"});

        EXPECT_EQ(result.status, 1) << with_commit;
        EXPECT_EQ(result.out, "git-client: could not create commit: nothing to commit\n");
        EXPECT_EQ(clean.try_git({"rev-parse", "-q", "--verify", "HEAD"}).out, head) << with_commit;
    }
}

struct FailureCase {
    const char* name;
    bool repository;
    bool identity;
    std::string message;
    std::string expected; // after "git-client: "; {path} stands for the repository path
};

class StageCommitFailure : public HeadlessSwitches,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StageCommitFailure, EndsTheLaunchWithTheReason) {
    const FailureCase& c = GetParam();
    std::filesystem::path path = make_temp_dir("not-a-repo");
    std::optional<TestRepo> repo;
    if (c.repository) {
        repo.emplace("failing");
        repo->write("a.txt", "a\n");
        if (c.identity) {
            repo->git({"config", "user.name", "Launch Tester"});
            repo->git({"config", "user.email", "launch.tester@example.test"});
        }
        path = repo->path();
    }
    const CommandResult result =
        run_client(path, {"GIT_CLIENT_REPO=" + path.string()}, {"--stage-commit", c.message});

    EXPECT_EQ(result.status, 1);
    std::string expected = c.expected;
    // 6 is the length of "{path}"; only the first occurrence is replaced.
    if (const size_t at = expected.find("{path}"); at != std::string::npos)
        expected.replace(at, 6, path.string());
    EXPECT_EQ(result.out, "git-client: " + expected + "\n");
}

// Each case's name becomes its test name. The "  " message shows that a message of only spaces
// counts as empty.
INSTANTIATE_TEST_SUITE_P(
    Reasons, StageCommitFailure,
    ::testing::Values(FailureCase{"NoRepository", false, true, "Message",
                                  "could not stage changes: no git repository at or above {path}"},
                      FailureCase{"EmptyMessage", true, true, "  ",
                                  "could not create commit: empty commit message"},
                      FailureCase{
                          "NoIdentity", true, false, "Message",
                          "could not create commit: no committer identity — set user.name and "
                          "user.email"}),
    [](const auto& info) { return std::string(info.param.name); });

// The view switches pressed through --semantics change the settings the next frame reads and
// are kept in the settings file, as presses in the window are.
TEST_F(HeadlessSwitches, SemanticsViewSwitchesTakeEffectAndAreKept) {
    const auto dir = make_temp_dir("semantics");
    const auto config = make_temp_dir("config");
    // Each call runs the client with --semantics and one --activate per id, then reads the
    // settings object from git-client/state.json under the shared config directory. Parsing
    // without exceptions turns a missing or broken file into a mismatch rather than a thrown
    // error.
    const auto settings_after = [&](const std::vector<std::string>& activations) {
        std::vector<std::string> arguments = {"--semantics"};
        for (const std::string& id : activations)
            arguments.insert(arguments.end(), {"--activate", id});
        const CommandResult result =
            run_client(dir, {"XDG_CONFIG_HOME=" + config.string()}, arguments);
        EXPECT_EQ(result.status, 0) << result.out;
        std::ifstream state(config / "git-client" / "state.json");
        return nlohmann::json::parse(state, nullptr, false)["settings"];
    };

    EXPECT_EQ(settings_after({"git.diff-layout", "git.syntax-highlight"}),
              nlohmann::json::parse(R"({"diff_layout":"split","show_whitespace":false,
                  "syntax_highlight":false,"wrap_lines":false})"));
    // The second run starts from the first run's file. One activation turns the kept "split" back
    // to "unified", while syntax_highlight stays false as kept.
    EXPECT_EQ(settings_after({"git.diff-layout"}),
              nlohmann::json::parse(R"({"diff_layout":"unified","show_whitespace":false,
                  "syntax_highlight":false,"wrap_lines":false})"))
        << "a later run starts from the kept settings";
}

// Width and height from a PNG file's header chunk.
std::array<uint32_t, 2> png_size(const std::filesystem::path& path) {
    // By the PNG standard, an 8-byte signature comes first, then the IHDR chunk's 4-byte length
    // and 4-byte type. So width starts at byte 16 and height at byte 20, both big-endian. A short
    // or missing file leaves the zero-initialised bytes, giving 0 × 0.
    std::ifstream file(path, std::ios::binary);
    std::array<unsigned char, 24> header{};
    file.read(reinterpret_cast<char*>(header.data()), header.size());
    // For example, the bytes 00 00 05 50 give 0x550 = 1360.
    const auto big_endian = [&](size_t at) {
        return uint32_t{header[at]} << 24 | uint32_t{header[at + 1]} << 16 |
               uint32_t{header[at + 2]} << 8 | uint32_t{header[at + 3]};
    };
    return {big_endian(16), big_endian(20)};
}

TEST_F(HeadlessSwitches, ShotsNarrowWritesTheNarrowLayoutAtTwiceItsLogicalSize) {
    const auto dir = make_temp_dir("shots");
    const auto shot = dir / "narrow.png";
    const CommandResult result = run_client(dir, {}, {"--shots-narrow", shot.string()});
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.out, "git_client: wrote shot to " + shot.string() + "\n");
    // A logical 680 × 860 layout at scale 2 gives 1360 × 1720 pixels.
    EXPECT_EQ(png_size(shot), (std::array<uint32_t, 2>{1360, 1720})) << "680 × 860 at scale 2";
}

TEST_F(HeadlessSwitches, ShotsNarrowLeavesTheFrameworkScreenshotToFollow) {
    const auto dir = make_temp_dir("both-shots");
    const auto narrow = dir / "narrow.png";
    const auto wide = dir / "wide.png";
    // Both shots come from one launch. The framework screenshot of 1000x700 also comes out at
    // scale 2, as 2000 × 1400.
    const CommandResult result =
        run_client(dir, {},
                   {"--shots-narrow", narrow.string(), "--screenshot", wide.string(), "--size",
                    "1000x700", "--scene", "history"});
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(png_size(narrow), (std::array<uint32_t, 2>{1360, 1720}));
    EXPECT_EQ(png_size(wide), (std::array<uint32_t, 2>{2000, 1400}));
}

} // namespace
} // namespace git_client::testing
