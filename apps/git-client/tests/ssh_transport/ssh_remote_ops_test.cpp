#include "ops/remote_fixture.hpp"
#include "ops/remote_ops.hpp"
#include "ssh_transport/ssh_server_fixture.hpp"
#include "ssh_transport/ssh_test_support.hpp"
#include "ssh_transport/ssh_transport.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace git_client {
namespace {

using ::testing::ElementsAre;
using testing::RemoteFixture;
using testing::SshServerTest;
using testing::TestKey;

// Fetch, pull and push through libgit2 and the transport bridge against the real server.
class SshRemoteOps : public SshServerTest, public RemoteFixture {
  protected:
    void SetUp() override {
        SshServerTest::SetUp();
        // A failed server start has already failed the test in the base SetUp, and returning here
        // keeps the rest of SetUp from using a server that is not running.
        if (HasFatalFailure())
            return;
        install_ssh_transport();
        environment.set("SSH_AUTH_SOCK", sshd->agent({TestKey::Ed25519}));
        testing::write_known_hosts(sshd->listed_name() + " " + sshd->host_key() + "\n");
    }

    void use_remote(const std::string& url) const {
        local.git({"remote", "set-url", "origin", url});
    }
    std::string local_path() const { return local.path().string(); }
    std::string server_path() const { return server.path().string(); }

    // Restores SSH_AUTH_SOCK and any variable a test changes when the fixture is destroyed, so no
    // test leaks its environment into the next.
    testing::ScopedEnvironment environment;
};

TEST_F(SshRemoteOps, FetchesOverAnSshUrlWithAPort) {
    const std::string published = publish("b.txt", "new\n");
    use_remote(sshd->url(server_path()));

    const auto fetched = fetch(local_path(), std::nullopt);

    ASSERT_TRUE(fetched) << fetched.error().full_text();
    EXPECT_EQ(rev(local, "refs/remotes/origin/main"), published);
}

TEST_F(SshRemoteOps, PullsAndPushesOverAnSshUrl) {
    const std::string published = publish("b.txt", "new\n");
    use_remote(sshd->url(server_path()));

    const auto pulled = pull(local_path(), std::nullopt);
    ASSERT_TRUE(pulled) << pulled.error().full_text();
    EXPECT_EQ(rev(local, "HEAD"), published);

    const std::string mine = local.commit_file("c.txt", "mine\n", "local work");
    const auto pushed = push(local_path(), std::nullopt);
    ASSERT_TRUE(pushed) << pushed.error().full_text();
    EXPECT_EQ(rev(server, "refs/heads/main"), mine);
}

// scp-like addresses have no port, so they reach the server only where it listens on port 22
// (of 127.0.0.2); there the known_hosts entry is the bare host name.
TEST_F(SshRemoteOps, FetchesAndPushesOverAnScpLikeAddress) {
    if (!sshd->serves_default_port())
        GTEST_SKIP() << "port 22 of 127.0.0.2 is taken by another program";
    // Overwrites the bracketed entry written in SetUp, because an address without a port is looked
    // up by its bare host.
    testing::write_known_hosts("127.0.0.2 " + sshd->host_key() + "\n");
    const std::string published = publish("b.txt", "new\n");
    use_remote("root@127.0.0.2:" + server_path());

    const auto fetched = fetch(local_path(), std::nullopt);
    ASSERT_TRUE(fetched) << fetched.error().full_text();
    EXPECT_EQ(rev(local, "refs/remotes/origin/main"), published);

    // The ref is checked under the new branch's name, which shows that push follows the
    // checked-out branch rather than main.
    local.git({"checkout", "-q", "-b", "feature"});
    const std::string feature = local.commit_file("f.txt", "feature\n", "feature work");
    const auto pushed = push(local_path(), std::nullopt);
    ASSERT_TRUE(pushed) << pushed.error().full_text();
    EXPECT_EQ(rev(server, "refs/heads/feature"), feature);
}

TEST_F(SshRemoteOps, TakesTheUserFromCredentialUsername) {
    // USER names no account and the URL carries no user, so the fetch can only log in if the user
    // name is taken from credential.username.
    environment.set("USER", "nobody-here");
    local.git({"config", "credential.username", "root"});
    use_remote("ssh://127.0.0.1:" + std::to_string(sshd->port()) + server_path());

    const auto fetched = fetch(local_path(), std::nullopt);

    ASSERT_TRUE(fetched) << fetched.error().full_text();
}

TEST_F(SshRemoteOps, AMissingRepositoryFailsWithTheServersExitStatus) {
    use_remote(sshd->url(server_path() + "-missing"));

    const auto fetched = fetch(local_path(), std::nullopt);

    ASSERT_FALSE(fetched);
    // The chain lists the innermost cause first and the failing git command last.
    EXPECT_THAT(fetched.error().chain(),
                ElementsAre("remote Git command exited with status 128", "git fetch origin"));
}

TEST_F(SshRemoteOps, ActionErrorsReachTheUserUnchanged) {
    // With no agent socket the transport cannot authenticate; the check is that its message is
    // only prefixed with the command, not rewritten.
    environment.unset("SSH_AUTH_SOCK");
    use_remote(sshd->url(server_path()));

    const auto fetched = fetch(local_path(), std::nullopt);

    ASSERT_FALSE(fetched);
    EXPECT_EQ(fetched.error().full_text(), "git fetch origin: cannot connect to SSH agent");
}

TEST_F(SshRemoteOps, ACustomSshCommandStopsTheFetch) {
    // Setting core.sshCommand to any value makes the fetch fail up front instead of being ignored.
    local.git({"config", "core.sshCommand", "ssh -v"});
    use_remote(sshd->url(server_path()));

    const auto fetched = fetch(local_path(), std::nullopt);

    ASSERT_FALSE(fetched);
    EXPECT_EQ(fetched.error().full_text(),
              "git fetch origin: custom SSH commands are unsupported by the built-in SSH "
              "transport");
}

} // namespace
} // namespace git_client
