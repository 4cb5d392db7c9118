/*
 * Tests commit, amend_commit and last_commit_message against real repositories: root and ordinary
 * commits, merges in progress with and without conflicts, and amends compared field by field with
 * git's own commit --amend run in a twin repository. Refusals are checked by their text, and the
 * amend refusals also by a snapshot showing that the repository did not change. raw_message and
 * parents_of_head read HEAD's commit straight from git, so messages are compared as stored rather
 * than as git log reformats them. The ops return an abbreviated id, checked as the first seven
 * characters of HEAD's full id.
 */
#include "local_ops_fixture.hpp"
#include "ops/commit_ops.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

using testing::TestRepo;
using testing::local::failure_text;
using testing::local::path_of;
using testing::local::porcelain;
using testing::local::repo_with_identity;
using testing::local::repository_state;
using testing::local::twin_of;
using testing::local::without_newline;

// cat-file prints the headers, a blank line, then the message verbatim, so everything after the
// first "\n\n" is the message with no cleanup applied.
std::string raw_message(const TestRepo& repo) {
    const std::string object = repo.git({"cat-file", "commit", "HEAD"});
    return object.substr(object.find("\n\n") + 2);
}

// %P gives the parent ids separated by spaces: empty for a root commit, two ids for a merge.
std::string parents_of_head(const TestRepo& repo) {
    return without_newline(repo.git({"log", "-1", "--format=%P"}));
}

TEST(CommitOps, TheFirstCommitIsARootCommitKeepingTheMessageAsTyped) {
    const TestRepo repo = repo_with_identity("root-commit");
    repo.write("a.txt", "a\n");
    repo.git({"add", "a.txt"});
    // Git's default cleanup would strip the outer spaces, the extra blank lines and the trailing
    // blank lines; the test requires all of them kept.
    const std::string message = "  Subject line  \n\n\nBody kept as typed.\n\n";

    const auto id = commit(path_of(repo), message);
    ASSERT_TRUE(id) << id.error().full_text();
    EXPECT_EQ(*id, repo.head_id().substr(0, 7));
    EXPECT_EQ(parents_of_head(repo), "");
    EXPECT_EQ(without_newline(repo.git({"rev-parse", "--abbrev-ref", "HEAD"})), "main");
    EXPECT_EQ(raw_message(repo), message);
    // Author and committer must both come from the identity configured in the repository.
    EXPECT_EQ(without_newline(repo.git({"log", "-1", "--format=%an <%ae>|%cn <%ce>"})),
              "Op Tester <op.tester@example.test>|Op Tester <op.tester@example.test>");
}

TEST(CommitOps, ACommitOnTopOfHeadHasHeadAsItsParent) {
    const TestRepo repo = repo_with_identity("second-commit");
    const std::string first = repo.commit_file("a.txt", "a\n", "first");
    repo.write("a.txt", "b\n");
    repo.git({"add", "a.txt"});
    ASSERT_TRUE(commit(path_of(repo), "second"));
    EXPECT_EQ(parents_of_head(repo), first);
    // An empty porcelain status means nothing staged or modified is left after the commit.
    EXPECT_EQ(porcelain(repo), "");
}

// anonymous is made without repo_with_identity, so it has no user.name or user.email; the blank
// message is reported as empty rather than as a missing identity.
TEST(CommitOps, RefusalsNameTheirCause) {
    const TestRepo anonymous("anonymous");
    anonymous.write("a.txt", "a\n");
    anonymous.git({"add", "a.txt"});
    EXPECT_EQ(failure_text(commit(path_of(anonymous), " \n\t")), "empty commit message");
    EXPECT_EQ(failure_text(commit(path_of(anonymous), "message")),
              "no committer identity — set user.name and user.email");
}

// main and topic split from base and touch different files, so merging them raises no conflict.
class CommitDuringMerge : public ::testing::Test {
  protected:
    void SetUp() override {
        repo.commit_file("shared.txt", "base\n", "base");
        repo.git({"checkout", "-q", "-b", "topic"});
        topic = repo.commit_file("topic.txt", "topic\n", "topic work");
        repo.git({"checkout", "-q", "main"});
        main_tip = repo.commit_file("main.txt", "main\n", "main work");
    }
    TestRepo repo = repo_with_identity("merge");
    std::string topic;
    std::string main_tip;
};

TEST_F(CommitDuringMerge, RecordsBothParentsAndEndsTheMerge) {
    // --no-commit with --no-ff stops the merge with MERGE_HEAD set and the merged tree staged,
    // leaving the commit to the op.
    repo.git({"merge", "-q", "--no-commit", "--no-ff", "topic"});
    ASSERT_EQ(repo.try_git({"rev-parse", "-q", "--verify", "MERGE_HEAD"}).status, 0);

    const auto id = commit(path_of(repo), "Merge topic");
    ASSERT_TRUE(id) << id.error().full_text();
    // Parents come in order: HEAD's old tip first, then the merged branch.
    EXPECT_EQ(parents_of_head(repo), main_tip + " " + topic);
    // Committing must end the merge by removing MERGE_HEAD.
    EXPECT_NE(repo.try_git({"rev-parse", "-q", "--verify", "MERGE_HEAD"}).status, 0);
    EXPECT_EQ(porcelain(repo), "");
    EXPECT_EQ(repo.git({"ls-tree", "--name-only", "HEAD"}), "main.txt\nshared.txt\ntopic.txt\n");
}

// Both sides change shared.txt, so the merge stops with a conflict and MERGE_HEAD set.
TEST_F(CommitDuringMerge, RefusesWhileConflictsRemain) {
    repo.git({"checkout", "-q", "topic"});
    const std::string topic_edit = repo.commit_file("shared.txt", "topic side\n", "topic edit");
    repo.git({"checkout", "-q", "main"});
    repo.commit_file("shared.txt", "main side\n", "main edit");
    const std::string head_before = repo.head_id();
    ASSERT_NE(repo.try_git({"merge", "-q", "topic"}).status, 0);

    EXPECT_EQ(failure_text(commit(path_of(repo), "Merge topic")),
              "cannot commit: resolve the conflicts first");
    EXPECT_EQ(repo.head_id(), head_before);
    EXPECT_EQ(repo.try_git({"rev-parse", "-q", "--verify", "MERGE_HEAD"}).status, 0);

    // Once the resolution is staged, the commit goes through and takes both tips as its parents.
    repo.write("shared.txt", "resolved\n");
    repo.git({"add", "shared.txt"});
    ASSERT_TRUE(commit(path_of(repo), "Merge topic"));
    EXPECT_EQ(parents_of_head(repo), head_before + " " + topic_edit);
}

// What an amend must agree on with `git commit --amend`: the tree, the parents, the author with
// the time, the raw message, the branch HEAD is on and the newest entry of HEAD's reflog. (The
// tests' git takes its committer from the environment; the client the configured one.)
std::string amended(const TestRepo& repo) {
    // The parts are joined by "--" lines so that a field moving between parts still shows as a
    // difference; symbolic-ref prints nothing on a detached HEAD, and %gs is the subject of the
    // newest reflog entry.
    return repo.git({"log", "-1", "--format=%T%n%P%n%an <%ae> %ad"}) + "--\n" + raw_message(repo) +
           "--\n" + repo.try_git({"symbolic-ref", "-q", "HEAD"}).out +
           repo.git({"log", "-g", "-1", "--format=%gs", "HEAD"});
}

// The same amend by git, in a twin repository.
void amend_with_git(const TestRepo& repo, const std::string& message) {
    // The message goes through a file with --cleanup=verbatim so that git keeps it as typed, and
    // --allow-empty lets an amend that leaves the tree unchanged go through.
    repo.write(".git/amend-message", message);
    repo.git({"commit", "-q", "--amend", "--allow-empty", "--cleanup=verbatim", "-F",
              ".git/amend-message"});
}

class Amend : public ::testing::Test {
  protected:
    // Amends in `repo` and in a twin made now with git, and compares the two.
    void expect_amended_as_git_does(const std::string& message) {
        // The twin is made before amend_commit runs, so both repositories start from the same
        // state.
        const TestRepo twin = twin_of(repo);
        const std::string before = repo.head_id();
        const auto id = amend_commit(path_of(repo), message);
        ASSERT_TRUE(id) << id.error().full_text();
        EXPECT_EQ(*id, repo.head_id().substr(0, 7));
        EXPECT_NE(repo.head_id(), before);
        amend_with_git(twin, message);
        EXPECT_EQ(amended(repo), amended(twin));
        // The committer is checked on its own, since the twin's git takes it from the environment
        // rather than from the configured identity.
        EXPECT_EQ(without_newline(repo.git({"log", "-1", "--format=%cn <%ce>"})),
                  "Op Tester <op.tester@example.test>");
        EXPECT_EQ(porcelain(repo), porcelain(twin));
    }

    TestRepo repo = repo_with_identity("amend");
};

TEST_F(Amend, ReplacesTheLastCommitWithTheIndexTreeAndTheNewMessage) {
    repo.commit_file("a.txt", "a\n", "first");
    // The author's time must differ from now to show it is kept.
    repo.write("b.txt", "b\n");
    repo.git({"add", "b.txt"});
    // An author other than the configured one and a fixed past date, so that keeping them is
    // visible after the amend.
    repo.git({"commit", "-q", "--author=Original Author <original@example.test>",
              "--date=2001-02-03T04:05:06+0100", "-m", "second"});
    repo.write("b.txt", "b amended\n");
    repo.git({"add", "b.txt"});
    // a.txt is changed but not staged: it must stay out of the amended tree and remain a
    // working-tree change.
    repo.write("a.txt", "left unstaged\n");
    expect_amended_as_git_does("Second, amended\n\n  body kept as typed  \n");
    EXPECT_EQ(without_newline(repo.git({"log", "-1", "--format=%an|%ad", "--date=iso-strict"})),
              "Original Author|2001-02-03T04:05:06+01:00");
}

TEST_F(Amend, WithNothingStagedOnlyTheMessageChanges) {
    repo.commit_file("a.txt", "a\n", "first");
    repo.commit_file("b.txt", "b\n", "second");
    // The tree is taken before the amend; with nothing newly staged it must come out the same.
    const std::string tree = repo.git({"rev-parse", "HEAD^{tree}"});
    expect_amended_as_git_does("second, reworded");
    EXPECT_EQ(repo.git({"rev-parse", "HEAD^{tree}"}), tree);
}

TEST_F(Amend, ARootCommitStaysARootCommit) {
    repo.commit_file("a.txt", "a\n", "root");
    repo.write("a.txt", "A\n");
    repo.git({"add", "a.txt"});
    expect_amended_as_git_does("root, amended\n");
    EXPECT_EQ(parents_of_head(repo), "");
}

TEST_F(Amend, AMergeCommitKeepsBothParents) {
    repo.commit_file("shared.txt", "base\n", "base");
    repo.git({"checkout", "-q", "-b", "topic"});
    const std::string topic = repo.commit_file("topic.txt", "topic\n", "topic work");
    repo.git({"checkout", "-q", "main"});
    const std::string main_tip = repo.commit_file("main.txt", "main\n", "main work");
    repo.git({"merge", "-q", "--no-ff", "-m", "Merge topic", "topic"});
    expect_amended_as_git_does("Merge topic, amended\n");
    EXPECT_EQ(parents_of_head(repo), main_tip + " " + topic);
}

TEST_F(Amend, ADetachedHeadMovesItself) {
    repo.commit_file("a.txt", "a\n", "first");
    const std::string second = repo.commit_file("b.txt", "b\n", "second");
    // --detach leaves HEAD at second with no branch; the amend must move HEAD alone and leave main
    // at second.
    repo.git({"checkout", "-q", "--detach"});
    expect_amended_as_git_does("detached, amended\n");
    EXPECT_EQ(repo.git({"rev-parse", "main"}), second + "\n");
}

TEST_F(Amend, RefusalsChangeNothing) {
    const TestRepo unborn = repo_with_identity("amend-unborn");
    EXPECT_EQ(failure_text(amend_commit(path_of(unborn), "message")),
              "cannot amend: there is no commit yet");

    repo.commit_file("a.txt", "a\n", "first");
    // Snapshots repository_state before and after each refusal, so every refusal is also checked
    // to change nothing, then returns the failure text.
    const auto refused = [&](const std::string& message) {
        const std::string before = repository_state(repo);
        const std::string text = failure_text(amend_commit(path_of(repo), message));
        EXPECT_EQ(repository_state(repo), before);
        return text;
    };
    EXPECT_EQ(refused(" \n"), "empty commit message");
    // A leftover lock file makes the amend fail; its message is only required to name the lock.
    repo.write(".git/index.lock", "");
    EXPECT_NE(refused("message").find("index.lock"), std::string::npos);
    repo.remove(".git/index.lock");
    repo.write(".git/HEAD.lock", "");
    EXPECT_NE(refused("message").find("HEAD.lock"), std::string::npos);
    repo.remove(".git/HEAD.lock");
    repo.write(".git/refs/heads/main.lock", "");
    EXPECT_NE(refused("message").find("main.lock"), std::string::npos);
    repo.remove(".git/refs/heads/main.lock");

    // conflict_on leaves a merge with a conflict on c.txt; while MERGE_HEAD exists the merge
    // itself is refused, and once it is removed the unresolved index entries still block the
    // amend.
    ASSERT_TRUE(repo.conflict_on("c.txt"));
    EXPECT_EQ(refused("message"),
              "cannot amend in the middle of a merge: commit it or abort it first");
    repo.remove(".git/MERGE_HEAD");
    EXPECT_EQ(refused("message"), "cannot commit: resolve the conflicts first");
}

TEST(LastCommitMessage, IsHeadSMessageAsStoredAndNothingBeforeTheFirstCommit) {
    const TestRepo repo = repo_with_identity("last-message");
    // Before the first commit the result is a success holding nullopt, not an error.
    const auto none = last_commit_message(path_of(repo));
    ASSERT_TRUE(none) << none.error().full_text();
    EXPECT_EQ(*none, std::nullopt);

    const std::string message = "  Subject  \n\n\nBody\n\n";
    repo.write("a.txt", "a\n");
    repo.git({"add", "a.txt"});
    ASSERT_TRUE(commit(path_of(repo), message));
    const auto stored = last_commit_message(path_of(repo));
    ASSERT_TRUE(stored) << stored.error().full_text();
    EXPECT_EQ(*stored, message);
}

} // namespace
} // namespace git_client
