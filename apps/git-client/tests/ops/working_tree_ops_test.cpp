#include "local_ops_fixture.hpp"
#include "ops/hunk_ops.hpp"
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
        {"stage hunk", false, [](const auto& p) { return apply_hunk(p, "a*", 0, false); },
         "M  a*\n M ab\n"},
        {"unstage hunk", true, [](const auto& p) { return apply_hunk(p, "a*", 0, true); },
         " M a*\nM  ab\n"},
        {"discard hunk", false, [](const auto& p) { return discard_hunk(p, "a*", 0); }, " M ab\n"},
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

// Another process holds the index lock: every write fails with the library's message beneath the
// operation's description, and neither the index nor the working tree changes.
TEST_F(WorkingTreeOps, ALockedIndexFailsAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<Status(const std::string&)> operation;
        std::string described_as; // empty: the library's message is the failure text
    };
    const Case cases[] = {
        {"stage_file", [](const auto& p) { return stage_file(p, "file.txt"); }, ""},
        {"unstage_file", [](const auto& p) { return unstage_file(p, "staged.txt"); }, ""},
        {"stage_all", [](const auto& p) { return stage_all(p); }, ""},
        {"unstage_all", [](const auto& p) { return unstage_all(p); }, "git reset HEAD"},
        {"stage hunk", [](const auto& p) { return apply_hunk(p, "file.txt", 0, false); },
         "git apply  hunk 0 of file.txt"},
        {"unstage hunk", [](const auto& p) { return apply_hunk(p, "staged.txt", 0, true); },
         "git apply (reverse) hunk 0 of staged.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestRepo fresh("locked");
        fresh.commit_file("file.txt", "one\n", "base");
        fresh.commit_file("staged.txt", "one\n", "base 2");
        fresh.write("staged.txt", "two\n");
        fresh.git({"add", "staged.txt"});
        fresh.write("file.txt", "two\n");
        fresh.write(".git/index.lock", "");
        const std::string before = fresh.git({"ls-files", "--stage"});
        const std::string contents_before = fresh.read("file.txt") + fresh.read("staged.txt");

        const Status result = c.operation(path_of(fresh));
        ASSERT_FALSE(result);
        const std::string library_message = result.error().chain().front();
        EXPECT_NE(library_message.find("locked"), std::string::npos) << library_message;
        EXPECT_EQ(result.error().text(), c.described_as.empty() ? library_message : c.described_as);
        EXPECT_EQ(fresh.git({"ls-files", "--stage"}), before);
        EXPECT_EQ(fresh.read("file.txt") + fresh.read("staged.txt"), contents_before);
        EXPECT_TRUE(std::filesystem::exists(fresh.path() / ".git" / "index.lock"));
    }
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
