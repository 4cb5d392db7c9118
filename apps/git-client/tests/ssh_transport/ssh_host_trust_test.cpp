#include "ssh_transport/ssh_server_fixture.hpp"
#include "ssh_transport/ssh_subtransport.hpp"
#include "ssh_transport/ssh_test_support.hpp"
#include "support/test_repo.hpp"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

namespace git_client {
namespace {

using testing::SshServer;
using testing::SshServerTest;
using testing::TestKey;

constexpr auto unknown_host = "unknown SSH host key; verify and add it to ~/.ssh/known_hosts first";
constexpr auto revoked = "SSH host key is explicitly revoked";

struct TrustCase {
    std::string name;
    // The known_hosts file for the test server; absent for no file at all.
    std::function<std::optional<std::string>(const SshServer&)> known_hosts;
    // The opening's error, empty when the server is trusted.
    std::string expected_error;
};

void PrintTo(const TrustCase& c, std::ostream* out) {
    *out << c.name;
}

std::string entry(const std::string& name, const std::string& key) {
    return name + " " + key + "\n";
}

// A known_hosts file hashed by ssh-keygen, the reference tool.
std::string hashed(const std::string& content) {
    const auto dir = testing::make_temp_dir("hashed-known-hosts");
    std::ofstream(dir / "known_hosts") << content;
    const auto result =
        testing::run_command(dir, {"ssh-keygen", "-q", "-H", "-f", (dir / "known_hosts").string()});
    EXPECT_EQ(result.status, 0) << result.out;
    std::ifstream in(dir / "known_hosts");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SshHostTrust : public SshServerTest, public ::testing::WithParamInterface<TrustCase> {};

TEST_P(SshHostTrust, DecidesFromTheKnownHostsFile) {
    const auto& [name, known_hosts, expected_error] = GetParam();
    if (const auto content = known_hosts(*sshd))
        testing::write_known_hosts(*content);
    else
        testing::remove_known_hosts();
    testing::ScopedEnvironment environment;
    environment.set("SSH_AUTH_SOCK", sshd->agent({TestKey::Ed25519}));
    SshSubtransport subtransport(std::nullopt);

    const auto stream =
        subtransport.action(sshd->url("/repository/not/needed"), GIT_SERVICE_UPLOADPACK_LS);

    if (expected_error.empty())
        EXPECT_TRUE(stream) << stream.error().text();
    else
        EXPECT_EQ(stream ? "trusted" : stream.error().text(), expected_error);
}

// libssh reads '%' in its known-hosts path as the start of an escape: "%d" names its own
// directory, "%q" none at all. A home directory may have either in its name.
TEST_F(SshServerTest, HomeDirectoryWithPercentSignsIsTrustedFromItsOwnFile) {
    for (const std::string home_name : {"per%qcent", "per%dcent"}) {
        const auto home = testing::make_temp_dir("home") / home_name;
        std::filesystem::create_directories(home / ".ssh");
        std::ofstream(home / ".ssh" / "known_hosts")
            << entry(sshd->listed_name(), sshd->host_key());
        testing::ScopedEnvironment environment;
        environment.set("HOME", home.string())
            .set("SSH_AUTH_SOCK", sshd->agent({TestKey::Ed25519}));
        SshSubtransport subtransport(std::nullopt);

        const auto stream =
            subtransport.action(sshd->url("/repository/not/needed"), GIT_SERVICE_UPLOADPACK_LS);

        EXPECT_TRUE(stream) << home_name << ": " << stream.error().text();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SshHostTrust,
    ::testing::Values(
        TrustCase{"listed", [](const SshServer& s) { return entry(s.listed_name(), s.host_key()); },
                  ""},
        TrustCase{"listed_among_others",
                  [](const SshServer& s) {
                      return "# servers\n" + entry("other.example", s.other_key()) +
                             entry("other.example," + s.listed_name(), s.host_key());
                  },
                  ""},
        TrustCase{"hashed",
                  [](const SshServer& s) { return hashed(entry(s.listed_name(), s.host_key())); },
                  ""},
        TrustCase{"missing_file", [](const SshServer&) { return std::nullopt; },
                  "cannot read ~/.ssh/known_hosts; trust the server explicitly first"},
        TrustCase{
            "not_utf8",
            [](const SshServer& s) { return "# caf\xe9\n" + entry(s.listed_name(), s.host_key()); },
            "cannot read ~/.ssh/known_hosts; trust the server explicitly first"},
        TrustCase{"unknown_host",
                  [](const SshServer& s) { return entry("other.example", s.host_key()); },
                  unknown_host},
        // The server listens on another port than 22, so only "[127.0.0.1]:port" applies.
        TrustCase{"bare_host_for_another_port",
                  [](const SshServer& s) { return entry("127.0.0.1", s.host_key()); },
                  unknown_host},
        TrustCase{"changed_key",
                  [](const SshServer& s) {
                      return "# servers\n" + entry(s.listed_name(), s.other_key());
                  },
                  "The server key changed at line 2"},
        // A revoked key is refused for every host, also when it is listed for this one.
        TrustCase{"revoked_for_another_host",
                  [](const SshServer& s) {
                      return entry("@revoked other.example", s.host_key()) +
                             entry(s.listed_name(), s.host_key());
                  },
                  revoked},
        TrustCase{"other_key_revoked",
                  [](const SshServer& s) {
                      return entry("@revoked *", s.other_key()) +
                             entry(s.listed_name(), s.host_key());
                  },
                  ""},
        TrustCase{"revoked_line_without_key",
                  [](const SshServer& s) {
                      return "@revoked other.example ssh-ed25519\n" +
                             entry(s.listed_name(), s.host_key());
                  },
                  "malformed revoked SSH host key"},
        TrustCase{"revoked_key_unparsable",
                  [](const SshServer& s) {
                      return "@revoked other.example ssh-ed25519 AAAA!!!!\n" +
                             entry(s.listed_name(), s.host_key());
                  },
                  "cannot parse revoked SSH host key"},
        // Certificate authority lines name no host; a CA line does not trust the server.
        TrustCase{"marker_lines_match_no_host",
                  [](const SshServer& s) {
                      return entry("@cert-authority " + s.listed_name(), s.host_key());
                  },
                  unknown_host}),
    [](const ::testing::TestParamInfo<TrustCase>& info) { return info.param.name; });

} // namespace
} // namespace git_client
