#include "local_ops_fixture.hpp"
#include "ops/working_tree_ops.hpp"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace git_client {
namespace {

using testing::TestRepo;
using testing::local::failure_text;
using testing::local::index_status_and_files;
using testing::local::path_of;
using testing::local::porcelain;

class WorkingTreeOps : public ::testing::Test {
  protected:
    TestRepo repo{"worktree"};
    [[nodiscard]] std::string path() const { return path_of(repo); }
};

TEST_F(WorkingTreeOps, StageAndUnstageOneFileAgreeWithTheCommandLine) {
    repo.commit_file("kept.txt", "one\n", "base");
    repo.write("kept.txt", "two\n");
    repo.write("fresh.txt", "new\n");

    ASSERT_TRUE(stage_file(path(), "kept.txt"));
    ASSERT_TRUE(stage_file(path(), "fresh.txt"));
    EXPECT_EQ(porcelain(repo), "A  fresh.txt\nM  kept.txt\n");

    ASSERT_TRUE(unstage_file(path(), "kept.txt"));
    ASSERT_TRUE(unstage_file(path(), "fresh.txt"));
    EXPECT_EQ(porcelain(repo), " M kept.txt\n?? fresh.txt\n");
    EXPECT_EQ(repo.read("kept.txt"), "two\n");
}

TEST_F(WorkingTreeOps, StagingAFileThatIsGoneRecordsTheDeletion) {
    repo.commit_file("gone.txt", "x\n", "base");
    repo.remove("gone.txt");
    ASSERT_TRUE(stage_file(path(), "gone.txt"));
    EXPECT_EQ(porcelain(repo), "D  gone.txt\n");
}

// The index records a symbolic link itself, whether or not its target exists, as `git add` does.
TEST_F(WorkingTreeOps, ADanglingSymbolicLinkIsStagedAsTheLink) {
    repo.commit_file("base.txt", "x\n", "base");
    std::filesystem::create_symlink("missing-target", repo.path() / "link");

    ASSERT_TRUE(stage_file(path(), "link"));
    EXPECT_EQ(porcelain(repo), "A  link\n");
    const std::string staged = repo.git({"ls-files", "--stage", "--", "link"});
    EXPECT_EQ(staged.substr(0, 6), "120000");

    ASSERT_TRUE(unstage_file(path(), "link"));
    ASSERT_TRUE(discard_file(path(), "link"));
    EXPECT_FALSE(std::filesystem::is_symlink(repo.path() / "link"));
    EXPECT_EQ(porcelain(repo), "");
}

TEST_F(WorkingTreeOps, AStagedRenameIsUnstagedAndStagedAsOneChange) {
    repo.commit_file("old.txt", "content\n", "base");
    repo.git({"mv", "old.txt", "new.txt"});
    ASSERT_EQ(porcelain(repo), "R  old.txt -> new.txt\n");

    ASSERT_TRUE(unstage_file(path(), "new.txt", "old.txt"));
    EXPECT_EQ(porcelain(repo), " D old.txt\n?? new.txt\n");
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-only"}), "");
    EXPECT_EQ(repo.read("new.txt"), "content\n");
    EXPECT_FALSE(std::filesystem::exists(repo.path() / "old.txt"));

    ASSERT_TRUE(stage_file(path(), "new.txt", "old.txt"));
    EXPECT_EQ(porcelain(repo), "R  old.txt -> new.txt\n");
}

TEST_F(WorkingTreeOps, OnAnUnbornBranchUnstagingEmptiesTheIndex) {
    repo.write("a.txt", "a\n");
    repo.write("b.txt", "b\n");
    repo.git({"add", "."});

    ASSERT_TRUE(unstage_file(path(), "a.txt"));
    EXPECT_EQ(porcelain(repo), "A  b.txt\n?? a.txt\n");
    ASSERT_TRUE(unstage_all(path()));
    EXPECT_EQ(repo.git({"ls-files"}), "");
    EXPECT_EQ(repo.read("b.txt"), "b\n");
}

TEST_F(WorkingTreeOps, StageAllAndUnstageAllCoverEveryKindOfChange) {
    repo.commit_file("modified.txt", "one\n", "base");
    repo.commit_file("deleted.txt", "one\n", "base 2");
    repo.write("modified.txt", "two\n");
    repo.remove("deleted.txt");
    repo.write("dir/untracked.txt", "new\n");

    ASSERT_TRUE(stage_all(path()));
    EXPECT_EQ(porcelain(repo), "D  deleted.txt\nA  dir/untracked.txt\nM  modified.txt\n");
    ASSERT_TRUE(unstage_all(path()));
    EXPECT_EQ(porcelain(repo), " D deleted.txt\n M modified.txt\n?? dir/untracked.txt\n");
}

// A HEAD that names a missing commit is not an unborn branch: unstaging must not take it for
// one and empty the index.
TEST_F(WorkingTreeOps, UnstagingWithABrokenHeadFailsAndKeepsTheIndex) {
    repo.commit_file("a.txt", "a\n", "base");
    repo.write("a.txt", "changed\n");
    repo.git({"add", "a.txt"});
    const std::string index_before = repo.git({"ls-files", "--stage"});
    repo.write(".git/refs/heads/main", std::string(40, '1') + "\n");

    for (const auto& attempt : {unstage_all(path()), unstage_file(path(), "a.txt")}) {
        EXPECT_FALSE(attempt);
        EXPECT_EQ(repo.git({"ls-files", "--stage"}), index_before);
    }
}

TEST_F(WorkingTreeOps, DiscardingUntrackedFilesDeletesThemAndToleratesTheirAbsence) {
    repo.commit_file("base.txt", "x\n", "base");
    repo.write("scratch.txt", "temporary\n");
    ASSERT_TRUE(discard_file(path(), "scratch.txt"));
    EXPECT_FALSE(std::filesystem::exists(repo.path() / "scratch.txt"));
    EXPECT_TRUE(discard_file(path(), "scratch.txt"));
}

TEST_F(WorkingTreeOps, DiscardingKeepsTheStagedVersionOfAFile) {
    repo.commit_file("file.txt", "committed\n", "base");
    repo.write("file.txt", "staged\n");
    repo.git({"add", "file.txt"});
    repo.write("file.txt", "unstaged\n");

    ASSERT_TRUE(discard_file(path(), "file.txt"));
    EXPECT_EQ(repo.read("file.txt"), "staged\n");
    EXPECT_EQ(porcelain(repo), "M  file.txt\n");
}

// "a*" is a file name to every operation, never a pattern that also reaches "ab".
TEST_F(WorkingTreeOps, AFileNamedLikeAPatternIsTheOnlyOneTouched) {
    struct Case {
        const char* name;
        bool start_staged;
        std::function<Status(const std::string&)> operation;
        std::string expected;
    };
    const Case cases[] = {
        {"stage_file", false, [](const auto& p) { return stage_file(p, "a*"); }, "M  a*\n M ab\n"},
        {"unstage_file", true, [](const auto& p) { return unstage_file(p, "a*"); },
         " M a*\nM  ab\n"},
        {"discard_file", false, [](const auto& p) { return discard_file(p, "a*"); }, " M ab\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestRepo fresh("glob");
        fresh.write("a*", "star\n");
        fresh.write("ab", "plain\n");
        fresh.git({"add", "."});
        fresh.git({"commit", "-q", "-m", "base"});
        fresh.write("a*", "star changed\n");
        fresh.write("ab", "plain changed\n");
        if (c.start_staged)
            fresh.git({"add", "."});

        const Status result = c.operation(path_of(fresh));
        ASSERT_TRUE(result) << result.error().full_text();
        EXPECT_EQ(porcelain(fresh), c.expected);
        EXPECT_EQ(fresh.read("ab"), "plain changed\n");
    }
}

// A tracked file replaced by a directory: staging the path records the file's deletion and adds the
// directory's files (ignored ones left out), and unstaging it brings HEAD's file back into the
// index, both as git does on a twin repository. The name is a file name, not a pattern that would
// also reach its neighbour "xy".
TEST(FileReplacedByDirectory, StagesAndUnstagesAsGitDoes) {
    const auto replaced = [](const std::string& hint) {
        TestRepo repo(hint);
        repo.write(".gitignore", "ignored\n");
        repo.commit_file("x*", "file\n", "base");
        repo.remove("x*");
        repo.write("x*/a", "a\n");
        repo.write("x*/sub/b", "b\n");
        repo.write("x*/ignored", "ignored\n");
        repo.write("xy/neighbour", "n\n");
        return repo;
    };
    const TestRepo by_git = replaced("replaced-git");
    const TestRepo by_client = replaced("replaced-client");

    by_git.git({"--literal-pathspecs", "add", "x*"});
    const Status staged = stage_file(path_of(by_client), "x*");
    ASSERT_TRUE(staged) << staged.error().full_text();
    EXPECT_EQ(index_status_and_files(by_client), index_status_and_files(by_git));

    by_git.git({"--literal-pathspecs", "reset", "-q", "--", "x*"});
    const Status unstaged = unstage_file(path_of(by_client), "x*");
    ASSERT_TRUE(unstaged) << unstaged.error().full_text();
    EXPECT_EQ(index_status_and_files(by_client), index_status_and_files(by_git));
}

// Restoring the file would remove the directory now in its place, and with it files git does not
// track: the discard is refused and they stay.
TEST(FileReplacedByDirectory, DiscardingTheFileKeepsTheDirectorysFiles) {
    TestRepo repo("replaced-discard");
    repo.commit_file("x", "file\n", "base");
    repo.remove("x");
    repo.write("x/a", "a\n");
    const std::string before = index_status_and_files(repo);

    EXPECT_EQ(failure_text(discard_file(path_of(repo), "x")), "git restore x");
    EXPECT_EQ(index_status_and_files(repo), before);
}

// A file changed within the second its index entry was recorded in, keeping its size: git, which
// compares times in whole seconds, still sees it changed after this client has rewritten the index
// in a later second.
TEST(IndexWrites, AFileChangedInItsEntrysSecondStaysChangedForGit) {
    constexpr time_t second = 1700000000;
    const auto set_time = [](const std::filesystem::path& file, long nanoseconds) {
        const timespec times[2] = {{second, nanoseconds}, {second, nanoseconds}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
    };
    const std::vector<std::pair<std::string, std::function<Status(const std::string&)>>> writes = {
        {"stage another file", [](const std::string& at) { return stage_file(at, "other.txt"); }},
        {"unstage a file", [](const std::string& at) { return unstage_file(at, "other.txt"); }},
        {"unstage all", [](const std::string& at) { return unstage_all(at); }},
        {"discard another file",
         [](const std::string& at) { return discard_file(at, "other.txt"); }},
    };
    for (const auto& [name, write] : writes) {
        const TestRepo repo("racy");
        repo.git({"config", "core.checkStat", "minimal"}); // whole seconds and sizes only
        repo.commit_file("other.txt", "other\n", "other");
        repo.write("u.txt", "unstaged one\n");
        set_time(repo.path() / "u.txt", 100'000'000);
        repo.git({"add", "u.txt"});
        repo.git({"commit", "-q", "-m", "u"});
        repo.write("other.txt", "changed\n");
        // The index last written in the entry's second, the file changed in it afterwards.
        set_time(repo.path() / ".git" / "index", 500'000'000);
        repo.write("u.txt", "unstaged two\n");
        set_time(repo.path() / "u.txt", 300'000'000);
        // Without optional locks git does not write the refreshed index, which would smudge it.
        ASSERT_NE(repo.git({"--no-optional-locks", "status", "--porcelain"}).find(" M u.txt"),
                  std::string::npos)
            << name;

        ASSERT_TRUE(write(path_of(repo))) << name;
        EXPECT_NE(porcelain(repo).find(" M u.txt"), std::string::npos)
            << name << ": " << porcelain(repo);
        EXPECT_EQ(repo.read("u.txt"), "unstaged two\n") << name;
    }
}

} // namespace
} // namespace git_client
