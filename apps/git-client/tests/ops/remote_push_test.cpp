/*
 * Tests pushing from a local clone to a server repository that both come from RemoteFixture. A
 * push with no explicit branch sends the checked-out branch to origin under its own name and
 * leaves other remote branches where they were. If the remote branch holds commits the clone
 * lacks, the push fails with git's message, prefixed by the command, and the remote ref does not
 * move.
 */
#include "ops/remote_fixture.hpp"
#include "ops/remote_ops.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

using testing::RemoteFixture;

class RemotePush : public ::testing::Test, public RemoteFixture {};

TEST_F(RemotePush, CreatesTheBranchOnTheRemoteUnderItsOwnName) {
    const std::string main_before = rev(server, "refs/heads/main");
    local.git({"checkout", "-q", "-b", "feature"});
    const std::string feature = local.commit_file("f.txt", "feature\n", "feature work");

    // With std::nullopt the push takes the checked-out branch, here "feature", which the first
    // assertion finds on the server.
    const auto pushed = push(local.path().string(), std::nullopt);

    ASSERT_TRUE(pushed) << pushed.error().full_text();
    EXPECT_EQ(rev(server, "refs/heads/feature"), feature);
    // main_before shows that only the pushed branch moved on the server.
    EXPECT_EQ(rev(server, "refs/heads/main"), main_before);
}

TEST_F(RemotePush, NeverForcesOverCommitsItDoesNotHave) {
    const std::string published = publish("b.txt", "theirs\n");
    local.commit_file("c.txt", "mine\n", "local only");

    const auto pushed = push(local.path().string(), std::nullopt);

    ASSERT_FALSE(pushed);
    EXPECT_EQ(pushed.error().full_text(),
              "git push origin main: cannot push because a reference that you are trying to update "
              "on the remote contains commits that are not present locally.");
    // publish returns the server's new main commit, and a refused push must leave main there.
    EXPECT_EQ(rev(server, "refs/heads/main"), published);
}

} // namespace
} // namespace git_client
