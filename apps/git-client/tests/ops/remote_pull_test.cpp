#include "ops/remote_fixture.hpp"
#include "ops/remote_ops.hpp"
#include "ops/remote_worker.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace git_client {
namespace {

using testing::RemoteFixture;
using ::testing::StartsWith;
using testing::TestRepo;

class RemoteFetchPull : public ::testing::Test, public RemoteFixture {
  protected:
    std::string local_path() const { return local.path().string(); }
};

TEST_F(RemoteFetchPull, FetchUpdatesTheTrackingBranchAndNamesTheRemote) {
    const std::string published = publish("b.txt", "new\n");

    const auto fetched = fetch(local_path(), std::nullopt);

    ASSERT_TRUE(fetched) << fetched.error().full_text();
    EXPECT_EQ(*fetched, "origin");
    EXPECT_EQ(rev(local, "refs/remotes/origin/main"), published);
}

TEST_F(RemoteFetchPull, FetchFailureCarriesTheRemoteAndTheCause) {
    local.git({"remote", "set-url", "origin", "/nonexistent/server.git"});

    const auto fetched = fetch(local_path(), std::nullopt);

    ASSERT_FALSE(fetched);
    // libgit2 finds no repository there and so no way to reach it.
    EXPECT_EQ(fetched.error().full_text(), "git fetch origin: unsupported URL protocol");
}

TEST_F(RemoteFetchPull, PullWhenUpToDateOrAheadChangesNothing) {
    const std::string before = rev(local, "HEAD");
    ASSERT_TRUE(pull(local_path(), std::nullopt));
    EXPECT_EQ(rev(local, "HEAD"), before);

    const std::string ahead = local.commit_file("mine.txt", "mine\n", "local only");
    const auto pulled = pull(local_path(), std::nullopt);
    ASSERT_TRUE(pulled) << pulled.error().full_text();
    EXPECT_EQ(rev(local, "HEAD"), ahead);
}

TEST_F(RemoteFetchPull, PullFastForwardsBranchAndWorkingTree) {
    const std::string published = publish("a.txt", "two\n");

    const auto pulled = pull(local_path(), std::nullopt);

    ASSERT_TRUE(pulled) << pulled.error().full_text();
    EXPECT_EQ(rev(local, "HEAD"), published);
    EXPECT_EQ(rev(local, "refs/heads/main"), published);
    EXPECT_EQ(local.read("a.txt"), "two\n");
    EXPECT_EQ(local.git({"status", "--porcelain"}), "");
    EXPECT_EQ(local.git({"reflog", "-1", "--format=%gs", "main"}), "pull: fast-forward\n");
}

TEST_F(RemoteFetchPull, PullRefusesToOverwriteLocalChanges) {
    publish("a.txt", "two\n");
    const std::string before = rev(local, "HEAD");
    local.write("a.txt", "mine\n");

    const auto pulled = pull(local_path(), std::nullopt);

    ASSERT_FALSE(pulled);
    EXPECT_THAT(pulled.error().full_text(), StartsWith("cannot pull over local changes: "));
    EXPECT_EQ(rev(local, "HEAD"), before);
    EXPECT_EQ(local.read("a.txt"), "mine\n");
}

TEST_F(RemoteFetchPull, PullOfDivergedHistoriesFailsAfterFetching) {
    const std::string published = publish("b.txt", "theirs\n");
    const std::string mine = local.commit_file("c.txt", "mine\n", "local only");

    const auto pulled = pull(local_path(), std::nullopt);

    ASSERT_FALSE(pulled);
    EXPECT_EQ(pulled.error().full_text(), "non-fast-forward: main has diverged from its upstream");
    EXPECT_EQ(rev(local, "refs/remotes/origin/main"), published);
    EXPECT_EQ(rev(local, "HEAD"), mine);
}

enum class HeadState { Detached, WithoutUpstream, Unborn };

struct RefusalCase {
    RemoteKind kind;
    HeadState head;
    std::string text;
};

class HeadRefusal : public ::testing::TestWithParam<RefusalCase>, public RemoteFixture {};

TEST_P(HeadRefusal, ReportsWhyTheBranchCannotBeUsed) {
    const RefusalCase& c = GetParam();
    TestRepo unborn("unborn");
    unborn.git({"remote", "add", "origin", server.path().string()});
    const TestRepo* repo = &local;
    switch (c.head) {
    case HeadState::Detached:
        local.git({"checkout", "-q", "--detach"});
        break;
    case HeadState::WithoutUpstream:
        local.git({"checkout", "-q", "-b", "topic"});
        break;
    case HeadState::Unborn:
        repo = &unborn;
        break;
    }

    const RemoteResult result = run_remote_request(repo->path().string(), {c.kind, std::nullopt});

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeadRefusal,
    ::testing::Values(
        RefusalCase{RemoteKind::Pull, HeadState::Detached, "not on a branch — cannot pull"},
        RefusalCase{RemoteKind::Push, HeadState::Detached, "not on a branch — cannot push"},
        RefusalCase{RemoteKind::Pull, HeadState::WithoutUpstream, "branch topic has no upstream"},
        RefusalCase{RemoteKind::Pull, HeadState::Unborn, "no HEAD to pull into"},
        RefusalCase{RemoteKind::Push, HeadState::Unborn, "no HEAD to push"}));

} // namespace
} // namespace git_client
