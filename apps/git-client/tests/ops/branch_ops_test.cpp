/*
 * Tests the branch operations against real repositories built by TestRepo: creating a branch with
 * or without checking it out, checking out branches, commit ids, tags and remote-tracking refs,
 * and deleting branches, plain or forced. The BranchOps fixture gives each test a repository whose
 * main holds two commits of a.txt, "one" and then "two". Results are checked against what git
 * itself reports through rev-parse, symbolic-ref and for-each-ref. Refusals are checked by the
 * text failure_text gives, and most refusal cases also check that refs and HEAD did not move.
 */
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
    // first and second hold the full ids of the two commits, so tests can compare HEAD and refs
    // against them; second is main's tip.
    void SetUp() override {
        first = repo.commit_file("a.txt", "one\n", "first");
        second = repo.commit_file("a.txt", "two\n", "second");
    }
    [[nodiscard]] std::string path() const { return path_of(repo); }
    // The branch HEAD is on, or empty when HEAD is detached.
    [[nodiscard]] std::string head_branch() const {
        // In full: the short form turns ambiguous when a tag shares the branch's name.
        const std::string full = without_newline(repo.try_git({"symbolic-ref", "-q", "HEAD"}).out);
        const std::string heads = "refs/heads/";
        // Anything not under refs/heads/ comes back whole, which gives the empty string for a
        // detached HEAD.
        return full.starts_with(heads) ? full.substr(heads.size()) : full;
    }

    // Each test gets its own repository with an identity set, so commits made through the ops can
    // succeed.
    TestRepo repo = repo_with_identity("branches");
    std::string first;
    std::string second;
};

// true checks the new branch out and false leaves HEAD where it is; either way the branch starts
// at HEAD's commit, second.
TEST_F(BranchOps, CreatingABranchChecksItOutAtHead) {
    ASSERT_TRUE(create_branch(path(), "feature/name", true));
    EXPECT_EQ(head_branch(), "feature/name");
    EXPECT_EQ(repo.head_id(), second);

    ASSERT_TRUE(create_branch(path(), "parked", false));
    EXPECT_EQ(head_branch(), "feature/name");
    EXPECT_EQ(without_newline(repo.git({"rev-parse", "parked"})), second);
}

// An existing name and an invalid name both yield the plain "create branch" text, while a blank
// name gets its own message; none of the refusals moves HEAD or the existing branch.
TEST_F(BranchOps, CreationRefusalsNameTheirCause) {
    repo.git({"branch", "existing", first});
    EXPECT_EQ(failure_text(create_branch(path(), "existing", true)), "create branch existing");
    EXPECT_EQ(failure_text(create_branch(path(), "bad..name", true)), "create branch bad..name");
    EXPECT_EQ(failure_text(create_branch(path(), " \t", true)), "empty branch name");
    EXPECT_EQ(head_branch(), "main");
    EXPECT_EQ(without_newline(repo.git({"rev-parse", "existing"})), first);

    // A repository with no commit has nothing for HEAD to name, so there is no start point.
    const TestRepo unborn("unborn-branch");
    EXPECT_EQ(failure_text(create_branch(path_of(unborn), "topic", true)),
              "no HEAD to branch from");
}

// a.txt differs between main and old, so the checkout would overwrite the local edit; it is
// refused and both the edit and HEAD stay.
TEST_F(BranchOps, CheckoutKeepsConflictingLocalChangesAndRefuses) {
    repo.git({"branch", "old", first});
    repo.write("a.txt", "local edit\n");
    EXPECT_EQ(failure_text(checkout_branch(path(), "old")), "checkout tree for old");
    EXPECT_EQ(repo.read("a.txt"), "local edit\n");
    EXPECT_EQ(head_branch(), "main");
}

// A full commit id is not a branch, so HEAD detaches at it and the file follows; checking out main
// attaches HEAD again.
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
    // An annotated tag points at a tag object, so the check inside the loop peels it with
    // ^{commit} to reach first.
    repo.git({"tag", "-a", "-m", "release", "v1", first});
    repo.git({"update-ref", "refs/remotes/origin/main", first});
    // For each name, a commit made after the checkout must land on the detached HEAD and leave the
    // ref at first; checking out main resets the state for the next name.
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

// A branch name names refs/heads/{name} alone: neither a tag of the same name nor a name that looks
// like a commit id may leave HEAD detached elsewhere.
TEST_F(BranchOps, ABranchNameIsNeverReadAsAnotherRevision) {
    // The new branch named like the tag is made at HEAD (second), not at the tag's commit.
    repo.git({"tag", "tagged", first});
    ASSERT_TRUE(create_branch(path(), "tagged", true));
    EXPECT_EQ(head_branch(), "tagged");
    EXPECT_EQ(repo.head_id(), second);

    // "both" is a branch at first and a tag at second; the checkout must follow the branch.
    repo.git({"branch", "both", first});
    repo.git({"tag", "both", second});
    ASSERT_TRUE(checkout_branch(path(), "both"));
    EXPECT_EQ(head_branch(), "both");
    EXPECT_EQ(repo.head_id(), first);
    EXPECT_EQ(repo.read("a.txt"), "one\n");

    // A branch named with second's full id is made at HEAD, which is now first, so the name must
    // not be read as the commit it spells.
    ASSERT_TRUE(create_branch(path(), second, true));
    EXPECT_EQ(head_branch(), second);
    EXPECT_EQ(repo.head_id(), first);
}

// for-each-ref output is taken once before the loop; every refused name must leave it exactly the
// same.
TEST_F(BranchOps, NamesGitRefusesForABranchChangeNothing) {
    const std::string refs_before = repo.git({"for-each-ref"});
    for (const std::string name :
         {"@", "HEAD", "-x", "a b", "tab\there", "bell\a", "a..b", "x@{1}"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failure_text(create_branch(path(), name, true)), "create branch " + name);
        // checkout refuses these names as unknown branches, not as invalid ones.
        EXPECT_EQ(failure_text(checkout_branch(path(), name)), "no such branch " + name);
        EXPECT_EQ(repo.git({"for-each-ref"}), refs_before);
        EXPECT_EQ(head_branch(), "main");
    }
}

TEST_F(BranchOps, CheckoutOfAnUnknownNameFails) {
    EXPECT_EQ(failure_text(checkout_branch(path(), "nowhere")), "no such branch nowhere");
}

// Deletion works only on refs/heads: the checked-out branch, a remote-tracking name and a branch
// already deleted are each refused, and the remote-tracking ref survives.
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

// Commits that only the branch reaches would be lost with it, reflog and all: that takes the forced
// deletion the window asks the user to confirm.
TEST_F(BranchOps, ABranchWithWorkNothingElseReachesIsDeletedOnlyWhenForced) {
    // lonely gets a commit that no other ref reaches, and main is checked out again so lonely is
    // not the current branch.
    repo.git({"checkout", "-q", "-b", "lonely"});
    const std::string lonely_tip = repo.commit_file("b.txt", "only here\n", "lonely work");
    repo.git({"checkout", "-q", "main"});
    const std::string refs_before = repo.git({"for-each-ref"});
    const std::string reflog_before = repo.git({"reflog", "show", "lonely"});

    // Without force the deletion is refused, and both the refs and lonely's reflog stay as they
    // were.
    EXPECT_EQ(failure_text(delete_branch(path(), "lonely")), "branch lonely is not fully merged");
    EXPECT_EQ(repo.git({"for-each-ref"}), refs_before);
    EXPECT_EQ(repo.git({"reflog", "show", "lonely"}), reflog_before);

    ASSERT_TRUE(delete_branch(path(), "lonely", BranchDeletion::Force));
    EXPECT_NE(repo.try_git({"rev-parse", "-q", "--verify", "refs/heads/lonely"}).status, 0);
}

TEST_F(BranchOps, ABranchWhoseTipSomethingElseReachesIsDeletedWithoutForce) {
    // Each entry makes tip's commit reachable from something other than the branch itself, so a
    // deletion without force must succeed.
    const std::vector<std::pair<std::string, std::vector<std::string>>> keepers = {
        {"a branch", {"branch", "keeper", "tip"}},
        {"a tag", {"tag", "keeper", "tip"}},
        {"a remote-tracking branch", {"update-ref", "refs/remotes/origin/keeper", "tip"}},
        {"a detached HEAD", {"checkout", "-q", "--detach", "tip"}},
    };
    for (const auto& [keeper, command] : keepers) {
        SCOPED_TRACE(keeper);
        // A fresh repository for each case, so one case's keeper cannot let the next case pass.
        const TestRepo fresh = repo_with_identity("reached");
        fresh.commit_file("a.txt", "one\n", "base");
        fresh.git({"checkout", "-q", "-b", "tip"});
        fresh.commit_file("b.txt", "work\n", "work");
        fresh.git({"checkout", "-q", "main"});
        fresh.git(command);
        const Status deleted = delete_branch(path_of(fresh), "tip");
        ASSERT_TRUE(deleted) << deleted.error().full_text();
        EXPECT_NE(fresh.try_git({"rev-parse", "-q", "--verify", "refs/heads/tip"}).status, 0);
    }
}

} // namespace
} // namespace git_client
