#include "ssh_transport/ssh_server_fixture.hpp"
#include "ssh_transport/ssh_subtransport.hpp"
#include "ssh_transport/ssh_test_support.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace git_client {
namespace {

using testing::SshServer;
using testing::SshServerTest;
using testing::TestKey;

constexpr auto no_identity = "SSH agent has no accepted public-key identity";
constexpr auto no_agent = "cannot connect to SSH agent";

struct AgentCase {
    std::string name;
    // SSH_AUTH_SOCK for the test; absent to leave it unset.
    std::function<std::optional<std::string>(SshServer&)> agent;
    std::string expected_error;
};

void PrintTo(const AgentCase& c, std::ostream* out) {
    *out << c.name;
}

class SshAgentAuthentication : public SshServerTest,
                               public ::testing::WithParamInterface<AgentCase> {};

TEST_P(SshAgentAuthentication, UsesTheAgentsPlainKeys) {
    const auto& [name, agent, expected_error] = GetParam();
    testing::write_known_hosts(sshd->listed_name() + " " + sshd->host_key() + "\n");
    testing::ScopedEnvironment environment;
    if (const auto socket = agent(*sshd))
        environment.set("SSH_AUTH_SOCK", *socket);
    else
        environment.unset("SSH_AUTH_SOCK");
    SshSubtransport subtransport(std::nullopt);

    const auto stream =
        subtransport.action(sshd->url("/repository/not/needed"), GIT_SERVICE_UPLOADPACK_LS);

    if (expected_error.empty())
        EXPECT_TRUE(stream) << stream.error().text();
    else
        EXPECT_EQ(stream ? "authenticated" : stream.error().text(), expected_error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SshAgentAuthentication,
    ::testing::Values(
        AgentCase{"ed25519_alone", [](SshServer& s) { return s.agent({TestKey::Ed25519}); }, ""},
        // The server refuses SHA-1 signatures: the agent must sign with a SHA-2 hash.
        AgentCase{"rsa_alone", [](SshServer& s) { return s.agent({TestKey::Rsa}); }, ""},
        // Certificates are passed over and a rejected key does not end the search.
        AgentCase{"accepted_key_after_others",
                  [](SshServer& s) {
                      return s.agent({TestKey::Certificate, TestKey::Stranger, TestKey::Ed25519});
                  },
                  ""},
        // The server trusts the certificate's authority; it still is never offered.
        AgentCase{"certificate_only", [](SshServer& s) { return s.agent({TestKey::Certificate}); },
                  no_identity},
        AgentCase{"rejected_key_only", [](SshServer& s) { return s.agent({TestKey::Stranger}); },
                  no_identity},
        AgentCase{"empty_agent", [](SshServer& s) { return s.agent({}); }, no_identity},
        AgentCase{"no_auth_sock", [](SshServer&) { return std::nullopt; }, no_agent},
        AgentCase{"unreachable_socket",
                  [](SshServer&) { return (testing::test_home() / "no-agent.sock").string(); },
                  no_agent}),
    [](const ::testing::TestParamInfo<AgentCase>& info) { return info.param.name; });

} // namespace
} // namespace git_client
