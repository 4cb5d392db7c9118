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
using testing::local::without_newline;

std::string raw_message(const TestRepo& repo) {
    const std::string object = repo.git({"cat-file", "commit", "HEAD"});
    return object.substr(object.find("\n\n") + 2);
}

std::string parents_of_head(const TestRepo& repo) {
    return without_newline(repo.git({"log", "-1", "--format=%P"}));
}

TEST(CommitOps, TheFirstCommitIsARootCommitKeepingTheMessageAsTyped) {
    const TestRepo repo = repo_with_identity("root-commit");
    repo.write("a.txt", "a\n");
    repo.git({"add", "a.txt"});
    const std::string message = "  Subject line  \n\n\nBody kept as typed.\n\n";

    const auto id = commit(path_of(repo), message);
    ASSERT_TRUE(id) << id.error().full_text();
    EXPECT_EQ(*id, repo.head_id().substr(0, 7));
    EXPECT_EQ(parents_of_head(repo), "");
    EXPECT_EQ(without_newline(repo.git({"rev-parse", "--abbrev-ref", "HEAD"})), "main");
    EXPECT_EQ(raw_message(repo), message);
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
    EXPECT_EQ(porcelain(repo), "");
}

TEST(CommitOps, RefusalsNameTheirCause) {
    const TestRepo anonymous("anonymous");
    anonymous.write("a.txt", "a\n");
    anonymous.git({"add", "a.txt"});
    EXPECT_EQ(failure_text(commit(path_of(anonymous), " \n\t")), "empty commit message");
    EXPECT_EQ(failure_text(commit(path_of(anonymous), "message")),
              "no committer identity — set user.name and user.email");
}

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
    repo.git({"merge", "-q", "--no-commit", "--no-ff", "topic"});
    ASSERT_EQ(repo.try_git({"rev-parse", "-q", "--verify", "MERGE_HEAD"}).status, 0);

    const auto id = commit(path_of(repo), "Merge topic");
    ASSERT_TRUE(id) << id.error().full_text();
    EXPECT_EQ(parents_of_head(repo), main_tip + " " + topic);
    EXPECT_NE(repo.try_git({"rev-parse", "-q", "--verify", "MERGE_HEAD"}).status, 0);
    EXPECT_EQ(porcelain(repo), "");
    EXPECT_EQ(repo.git({"ls-tree", "--name-only", "HEAD"}), "main.txt\nshared.txt\ntopic.txt\n");
}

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

    repo.write("shared.txt", "resolved\n");
    repo.git({"add", "shared.txt"});
    ASSERT_TRUE(commit(path_of(repo), "Merge topic"));
    EXPECT_EQ(parents_of_head(repo), head_before + " " + topic_edit);
}

} // namespace
} // namespace git_client
