/*
 * Tests saving and applying stashes in a real repository, checking each result with git's own
 * commands: the reflog subjects of refs/stash, porcelain status, stash contents and file text. The
 * fixture commits a.txt first, so every test starts on a clean main branch with a configured
 * identity. failure_text reduces a failed result to its text, which the expected strings show
 * names the git command the operation stands for. The final test runs git's own stash apply on a
 * twin repository and requires the same index, files and stash list.
 */
#include "local_ops_fixture.hpp"
#include "ops/stash_ops.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace git_client {
namespace {

using testing::TestRepo;
using testing::local::failure_text;
using testing::local::index_status_and_files;
using testing::local::path_of;
using testing::local::porcelain;
using testing::local::repo_with_identity;
using testing::local::without_newline;

class StashOps : public ::testing::Test {
  protected:
    void SetUp() override { repo.commit_file("a.txt", "one\n", "first"); }
    [[nodiscard]] std::string path() const { return path_of(repo); }
    // Reflog subjects of refs/stash, newest first, one line each, such as "On main: my work".
    [[nodiscard]] std::string stash_messages() const {
        return repo.git({"log", "-g", "--format=%gs", "refs/stash"});
    }

    TestRepo repo = repo_with_identity("stash");
};

// libgit2 stores a given message behind the branch it was saved on, as the command line does.
TEST_F(StashOps, ABlankMessageIsStoredAsWip) {
    // An empty message and a whitespace-only one both count as blank.
    for (const std::string message : {"", "  \n"}) {
        repo.write("a.txt", "changed\n");
        const auto id = save_stash(path(), message);
        ASSERT_TRUE(id) << id.error().full_text();
        // save_stash returns the new stash's id abbreviated to seven characters.
        EXPECT_EQ(*id, without_newline(repo.git({"rev-parse", "--short=7", "stash@{0}"})));
        EXPECT_EQ(without_newline(repo.git({"log", "-1", "--format=%gs", "-g", "refs/stash"})),
                  "On main: WIP");
        EXPECT_EQ(porcelain(repo), "");
    }
}

TEST_F(StashOps, TheIndexIsStashedAndUntrackedFilesStay) {
    repo.write("a.txt", "staged\n");
    repo.git({"add", "a.txt"});
    repo.write("untracked.txt", "stays\n");
    ASSERT_TRUE(save_stash(path(), "my work"));
    EXPECT_EQ(stash_messages(), "On main: my work\n");
    EXPECT_EQ(porcelain(repo), "?? untracked.txt\n");
    // A stash commit's second parent holds the index, so this reads the staged content that was
    // stashed.
    EXPECT_EQ(repo.git({"show", "stash@{0}^2:a.txt"}), "staged\n");
}

TEST_F(StashOps, NothingToStashFails) {
    // With nothing changed the save fails, reported under the command name alone.
    EXPECT_EQ(failure_text(save_stash(path(), "nothing")), "git stash push");
}

TEST_F(StashOps, AStashSavedWithoutIdentityFails) {
    // Built without repo_with_identity, so there is no author to record the stash with.
    const TestRepo anonymous("anonymous-stash");
    anonymous.commit_file("a.txt", "one\n", "first");
    anonymous.write("a.txt", "two\n");
    EXPECT_EQ(failure_text(save_stash(path_of(anonymous), "x")),
              "no identity — set user.name and user.email");
}

TEST_F(StashOps, ApplyingKeepsTheStashAndLeavesItsChangesUnstaged) {
    repo.write("a.txt", "older\n");
    ASSERT_TRUE(save_stash(path(), "older"));
    repo.write("a.txt", "newer\n");
    repo.git({"add", "a.txt"});
    ASSERT_TRUE(save_stash(path(), "newer"));

    // Index 1 is the older of the two stashes, since stash@{0} is always the newest.
    ASSERT_TRUE(apply_stash(path(), 1));
    EXPECT_EQ(repo.read("a.txt"), "older\n");
    EXPECT_EQ(porcelain(repo), " M a.txt\n");
    // Applying does not drop the stash; both entries remain in order.
    EXPECT_EQ(stash_messages(), "On main: newer\nOn main: older\n");
}

TEST_F(StashOps, ApplyRefusalsNameTheStash) {
    repo.write("a.txt", "stashed\n");
    ASSERT_TRUE(save_stash(path(), "work"));
    // Index 2 does not exist, and the refusal still names the stash asked for.
    EXPECT_EQ(failure_text(apply_stash(path(), 2)), "git stash apply stash@{2}");

    repo.write("a.txt", "conflicting\n");
    // A local change to the file the stash touches blocks the apply, and the local content
    // survives.
    EXPECT_EQ(failure_text(apply_stash(path(), 0)), "git stash apply stash@{0}");
    EXPECT_EQ(repo.read("a.txt"), "conflicting\n");
}

// A stash of two files that cannot be applied cleanly, compared with `git stash apply` on a twin
// repository: a change committed since conflicts (git writes the conflict and reports failure), or
// a local change would be overwritten (git refuses and changes nothing). Either way the failure is
// reported, the stash stays and the files and index are what git leaves.
TEST(StashApply, AnApplyThatFailsLeavesWhatGitLeaves) {
    // Each obstacle pairs a trace name with a step that makes the stash impossible to apply
    // cleanly.
    const std::vector<std::pair<std::string, std::function<void(const TestRepo&)>>> obstacles = {
        {"a committed change",
         [](const TestRepo& r) { r.commit_file("a.txt", "committed\n", "c"); }},
        {"a local change", [](const TestRepo& r) { r.write("b.txt", "local\n"); }},
    };
    for (const auto& [obstacle, make] : obstacles) {
        SCOPED_TRACE(obstacle);
        // Builds two identical repositories, one for git and one for the client, so their end
        // states can be compared.
        const auto prepared = [&make](const std::string& hint) {
            TestRepo repo = repo_with_identity(hint);
            repo.commit_file("a.txt", "one\n", "first");
            repo.commit_file("b.txt", "b\n", "second");
            repo.write("a.txt", "stashed\n");
            repo.write("b.txt", "b stashed\n");
            repo.git({"stash", "-q"});
            make(repo);
            return repo;
        };
        const TestRepo by_git = prepared("stash-apply-git");
        // Confirms that git's own apply fails too, so the comparison is failure against failure.
        EXPECT_NE(by_git.try_git({"stash", "apply"}).status, 0);
        const TestRepo by_client = prepared("stash-apply-client");
        const std::string stashes_before = by_client.git({"stash", "list"});

        EXPECT_EQ(failure_text(apply_stash(path_of(by_client), 0)), "git stash apply stash@{0}");
        // Index entries and file contents must match what git left behind, conflict markers
        // included.
        EXPECT_EQ(index_status_and_files(by_client), index_status_and_files(by_git));
        EXPECT_EQ(by_client.git({"stash", "list"}), stashes_before);
    }
}

} // namespace
} // namespace git_client
