#include "local_ops_fixture.hpp"
#include "ops/branch_ops.hpp"
#include "ops/commit_ops.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

using testing::TestRepo;
using testing::local::failure_text;
using testing::local::path_of;
using testing::local::repo_with_identity;
using testing::local::without_newline;

class BranchOps : public ::testing::Test {
  protected:
    void SetUp() override {
        first = repo.commit_file("a.txt", "one\n", "first");
        second = repo.commit_file("a.txt", "two\n", "second");
    }
    [[nodiscard]] std::string path() const { return path_of(repo); }
    // The branch HEAD is on, or empty when HEAD is detached.
    [[nodiscard]] std::string head_branch() const {
        return without_newline(repo.try_git({"symbolic-ref", "-q", "--short", "HEAD"}).out);
    }

    TestRepo repo = repo_with_identity("branches");
    std::string first;
    std::string second;
};

TEST_F(BranchOps, CreatingABranchChecksItOutAtHead) {
    ASSERT_TRUE(create_branch(path(), "feature/name", true));
    EXPECT_EQ(head_branch(), "feature/name");
    EXPECT_EQ(repo.head_id(), second);

    ASSERT_TRUE(create_branch(path(), "parked", false));
    EXPECT_EQ(head_branch(), "feature/name");
    EXPECT_EQ(without_newline(repo.git({"rev-parse", "parked"})), second);
}

TEST_F(BranchOps, CreationRefusalsNameTheirCause) {
    repo.git({"branch", "existing", first});
    EXPECT_EQ(failure_text(create_branch(path(), "existing", true)), "create branch existing");
    EXPECT_EQ(failure_text(create_branch(path(), "bad..name", true)), "create branch bad..name");
    EXPECT_EQ(failure_text(create_branch(path(), " \t", true)), "empty branch name");
    EXPECT_EQ(head_branch(), "main");
    EXPECT_EQ(without_newline(repo.git({"rev-parse", "existing"})), first);

    const TestRepo unborn("unborn-branch");
    EXPECT_EQ(failure_text(create_branch(path_of(unborn), "topic", true)),
              "no HEAD to branch from");
}

TEST_F(BranchOps, CheckoutKeepsConflictingLocalChangesAndRefuses) {
    repo.git({"branch", "old", first});
    repo.write("a.txt", "local edit\n");
    EXPECT_EQ(failure_text(checkout_branch(path(), "old")), "checkout tree for old");
    EXPECT_EQ(repo.read("a.txt"), "local edit\n");
    EXPECT_EQ(head_branch(), "main");
}

TEST_F(BranchOps, CheckingOutACommitIdDetachesHead) {
    ASSERT_TRUE(checkout_branch(path(), first));
    EXPECT_EQ(head_branch(), "");
    EXPECT_EQ(repo.head_id(), first);
    EXPECT_EQ(repo.read("a.txt"), "one\n");

    ASSERT_TRUE(checkout_branch(path(), "main"));
    EXPECT_EQ(head_branch(), "main");
    EXPECT_EQ(repo.read("a.txt"), "two\n");
}

// HEAD attached to a tag or a remote-tracking branch would let the next commit move that ref;
// like the command line, checking them out detaches HEAD.
TEST_F(BranchOps, TagsAndRemoteTrackingBranchesDetachHead) {
    repo.git({"tag", "-a", "-m", "release", "v1", first});
    repo.git({"update-ref", "refs/remotes/origin/main", first});
    for (const std::string name : {"v1", "origin/main"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(checkout_branch(path(), name));
        EXPECT_EQ(head_branch(), "");
        EXPECT_EQ(repo.head_id(), first);

        repo.write("a.txt", "on " + name + "\n");
        repo.git({"add", "a.txt"});
        ASSERT_TRUE(commit(path(), "detached work"));
        EXPECT_EQ(without_newline(repo.git({"rev-parse", name + "^{commit}"})), first);
        ASSERT_TRUE(checkout_branch(path(), "main"));
    }
}

TEST_F(BranchOps, CheckoutOfAnUnknownNameFails) {
    EXPECT_EQ(failure_text(checkout_branch(path(), "nowhere")), "no such branch nowhere");
}

TEST_F(BranchOps, DeletingBranches) {
    repo.git({"branch", "done", first});
    repo.git({"update-ref", "refs/remotes/origin/topic", first});

    ASSERT_TRUE(delete_branch(path(), "done"));
    EXPECT_NE(repo.try_git({"rev-parse", "-q", "--verify", "refs/heads/done"}).status, 0);
    EXPECT_EQ(failure_text(delete_branch(path(), "main")),
              "cannot delete the checked-out branch main");
    EXPECT_EQ(failure_text(delete_branch(path(), "origin/topic")),
              "no such local branch origin/topic");
    EXPECT_EQ(failure_text(delete_branch(path(), "done")), "no such local branch done");
    EXPECT_EQ(repo.try_git({"rev-parse", "-q", "--verify", "refs/remotes/origin/topic"}).status, 0);
}

} // namespace
} // namespace git_client
