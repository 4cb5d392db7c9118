#include "ssh_transport/ssh_remote.hpp"
#include "ssh_transport/ssh_test_support.hpp"
#include "ssh_transport/ssh_transport.hpp"
#include "support/test_repo.hpp"

#include <gtest/gtest.h>
#include <variant>

namespace git_client {
namespace {

using testing::ScopedEnvironment;

constexpr auto no_separator = "SSH remote must have host:path or ssh:// form";
constexpr auto invalid_url = "invalid SSH URL";
constexpr auto unsupported = "unsupported SSH URL components";
constexpr auto no_host = "SSH URL has no host";
constexpr auto bad_escape = "invalid percent escape in SSH URL";
constexpr auto not_utf8 = "SSH URL is not UTF-8";
constexpr auto no_user = "SSH remote needs a username";
constexpr auto invalid_fields = "invalid SSH host, username, or repository path";

const UserSources user_me{std::nullopt, "me", std::nullopt};

struct AddressCase {
    std::string address;
    // The parsed remote, or the message of the failure.
    std::variant<SshRemote, std::string> expected;
    UserSources users = user_me;
};

void PrintTo(const AddressCase& c, std::ostream* out) {
    *out << c.address;
}

class SshAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(SshAddress, ParsesAsExpected) {
    const auto& [address, expected, users] = GetParam();
    const auto parsed = parse_ssh_remote(address, users);
    if (const auto* remote = std::get_if<SshRemote>(&expected)) {
        ASSERT_TRUE(parsed) << parsed.error().text();
        EXPECT_EQ(parsed->user, remote->user);
        EXPECT_EQ(parsed->host, remote->host);
        EXPECT_EQ(parsed->port, remote->port);
        EXPECT_EQ(parsed->path, remote->path);
    } else {
        ASSERT_FALSE(parsed) << "parsed as " << parsed->user << "@" << parsed->host << ":"
                             << parsed->port << parsed->path;
        EXPECT_EQ(parsed.error().text(), std::get<std::string>(expected));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ScpLike, SshAddress,
    ::testing::Values(AddressCase{"git@gitserver:team/repo.git",
                                  SshRemote{"git", "gitserver", 22, "team/repo.git"}},
                      AddressCase{"gitserver:team/repo.git",
                                  SshRemote{"me", "gitserver", 22, "team/repo.git"}},
                      // The user ends at the last '@'.
                      AddressCase{"a@b@host:repo", SshRemote{"a@b", "host", 22, "repo"}},
                      AddressCase{"[::1]:repo.git", SshRemote{"me", "::1", 22, "repo.git"}},
                      // The first "]:" ends the host; the rest is the path, colons and all.
                      AddressCase{"[::1]:22:repo", SshRemote{"me", "::1", 22, "22:repo"}},
                      AddressCase{"git@[fe80::1]:x", SshRemote{"git", "fe80::1", 22, "x"}},
                      // Taken verbatim: no percent decoding, no home directory handling.
                      AddressCase{"host:~/a%20b", SshRemote{"me", "host", 22, "~/a%20b"}},
                      AddressCase{"host:it's.git", SshRemote{"me", "host", 22, "it's.git"}},
                      AddressCase{"host:repo[1].git", std::string(no_separator)},
                      AddressCase{"just-a-name", std::string(no_separator)},
                      AddressCase{"git@host:-oProxyCommand=x", std::string(invalid_fields)},
                      AddressCase{"git@host:", std::string(invalid_fields)},
                      AddressCase{"git@:repo", std::string(invalid_fields)},
                      AddressCase{"host:re\x01po", std::string(invalid_fields)},
                      AddressCase{"host:re\xc2\x85po", std::string(invalid_fields)},
                      AddressCase{"host:re\xffpo", std::string(invalid_fields)}));

INSTANTIATE_TEST_SUITE_P(
    UrlForm, SshAddress,
    ::testing::Values(
        AddressCase{"ssh://host:2222/~/repo.git", SshRemote{"me", "host", 2222, "~/repo.git"}},
        AddressCase{"ssh://git@host:2222/~/repo.git", SshRemote{"git", "host", 2222, "~/repo.git"}},
        AddressCase{"ssh://host/~alice/repo.git", SshRemote{"me", "host", 22, "~alice/repo.git"}},
        AddressCase{"ssh://host/srv/repo.git", SshRemote{"me", "host", 22, "/srv/repo.git"}},
        AddressCase{"git+ssh://host/r", SshRemote{"me", "host", 22, "/r"}},
        AddressCase{"ssh+git://host/r", SshRemote{"me", "host", 22, "/r"}},
        // The scheme is compared in lower case; the host is kept as written.
        AddressCase{"SSH://Host/r", SshRemote{"me", "Host", 22, "/r"}},
        AddressCase{"ssh://[0:0::1]:2222/r", SshRemote{"me", "::1", 2222, "/r"}},
        AddressCase{"ssh://host:/r", SshRemote{"me", "host", 22, "/r"}},
        AddressCase{"ssh://host:0022/r", SshRemote{"me", "host", 22, "/r"}},
        AddressCase{"ssh://@host/r", SshRemote{"me", "host", 22, "/r"}},
        AddressCase{"ssh://user:@host/r", SshRemote{"user", "host", 22, "/r"}},
        AddressCase{"ssh://a@b@host/r", SshRemote{"a@b", "host", 22, "/r"}},
        AddressCase{"ssh://%C3%A9l%C3%A8ve@host/r",
                    SshRemote{"\xc3\xa9l\xc3\xa8ve", "host", 22, "/r"}},
        AddressCase{"ssh://host/repo%20name.git", SshRemote{"me", "host", 22, "/repo name.git"}},
        AddressCase{"ssh://host/a/../b/./c", SshRemote{"me", "host", 22, "/b/c"}},
        AddressCase{"ssh://host/a/%2E%2e/b", SshRemote{"me", "host", 22, "/b"}},
        AddressCase{"ssh://host/it's.git", SshRemote{"me", "host", 22, "/it's.git"}},
        AddressCase{"ssh://host/repo%2", std::string(bad_escape)},
        AddressCase{"ssh://host/repo%zz", std::string(bad_escape)},
        AddressCase{"ssh://us%er@host/r", std::string(bad_escape)},
        AddressCase{"ssh://host/%FF", std::string(not_utf8)},
        AddressCase{"ssh://%C3@host/r", std::string(not_utf8)},
        AddressCase{"ssh://user:secret@host/r", std::string(unsupported)},
        AddressCase{"ssh://host/r?x=1", std::string(unsupported)},
        AddressCase{"ssh://host/r#top", std::string(unsupported)},
        // Not registered for SSH, but handed over by libgit2 because it contains a colon.
        AddressCase{"sftp://host/repo", std::string(unsupported)},
        AddressCase{"ssh://host:99999/r", std::string(invalid_url)},
        AddressCase{"ssh://host:22x/r", std::string(invalid_url)},
        AddressCase{"ssh://:22/r", std::string(invalid_url)},
        AddressCase{"ssh://ho st/r", std::string(invalid_url)},
        AddressCase{"ssh://[::1/r", std::string(invalid_url)},
        AddressCase{"ssh://user@/r", std::string(invalid_url)},
        AddressCase{"1ssh://host/r", std::string(invalid_url)},
        AddressCase{"ssh:repo://x", std::string(no_host)},
        AddressCase{"ssh://host", std::string(invalid_fields)},
        AddressCase{"ssh:///r", std::string(invalid_fields)},
        AddressCase{"ssh://host/%0Ar", std::string(invalid_fields)}));

INSTANTIATE_TEST_SUITE_P(
    UserResolution, SshAddress,
    ::testing::Values(
        AddressCase{"ssh://host/r", SshRemote{"cfg", "host", 22, "/r"}, {"cfg", "u", "n"}},
        // An empty configured name does not count.
        AddressCase{"ssh://host/r", SshRemote{"u", "host", 22, "/r"}, {"", "u", "n"}},
        AddressCase{"host:r", SshRemote{"n", "host", 22, "r"}, {std::nullopt, std::nullopt, "n"}},
        AddressCase{"ssh://git@host/r", SshRemote{"git", "host", 22, "/r"}, {"cfg", "u", "n"}},
        // An empty USER is found, and then fails validation.
        AddressCase{"ssh://host/r", std::string(invalid_fields), {std::nullopt, "", "n"}},
        AddressCase{"ssh://host/r", std::string(no_user), {}}));

TEST(SshUserSources, ReadsUserAndUsernameFromTheEnvironment) {
    ScopedEnvironment environment;
    environment.set("USER", "alice").set("USERNAME", "bob");

    const auto sources = UserSources::from_environment("carol");

    EXPECT_EQ(sources.configured, "carol");
    EXPECT_EQ(sources.user_variable, "alice");
    EXPECT_EQ(sources.username_variable, "bob");
}

TEST(SshUserSources, IgnoresVariablesThatAreNotUtf8) {
    ScopedEnvironment environment;
    environment.set("USER", "al\xffice").unset("USERNAME");

    const auto sources = UserSources::from_environment(std::nullopt);

    EXPECT_EQ(sources.user_variable, std::nullopt);
    EXPECT_EQ(sources.username_variable, std::nullopt);
}

TEST(SshRemoteCommand, NamesTheServiceAndQuotesThePath) {
    EXPECT_EQ(remote_command(GIT_SERVICE_UPLOADPACK_LS, "team/repo.git"),
              "git-upload-pack 'team/repo.git'");
    EXPECT_EQ(remote_command(GIT_SERVICE_UPLOADPACK, "r"), "git-upload-pack 'r'");
    EXPECT_EQ(remote_command(GIT_SERVICE_RECEIVEPACK_LS, "/srv/r"), "git-receive-pack '/srv/r'");
    EXPECT_EQ(remote_command(GIT_SERVICE_RECEIVEPACK, "r"), "git-receive-pack 'r'");
    EXPECT_EQ(remote_command(GIT_SERVICE_UPLOADPACK_LS, "it's.git"),
              "git-upload-pack 'it'\\''s.git'");
}

// The factory builds the subtransport from a repository's configuration.
class SshFactory : public ::testing::Test {
  protected:
    SshFactory() { environment.unset("GIT_SSH").unset("GIT_SSH_COMMAND"); }

    Result<std::unique_ptr<Subtransport>> create() {
        git_config* raw = nullptr;
        EXPECT_EQ(git_config_open_ondisk(&raw, (repo.path() / ".git" / "config").c_str()), 0);
        return ssh_subtransport_factory().create(ConfigPtr(raw), nullptr);
    }

    testing::TestRepo repo;
    ScopedEnvironment environment;
};

constexpr auto custom_command = "custom SSH commands are unsupported by the built-in SSH transport";

TEST_F(SshFactory, BuildsAStatefulSubtransport) {
    EXPECT_EQ(ssh_subtransport_factory().connection, Connection::Stateful);
    const auto created = create();
    EXPECT_TRUE(created) << created.error().text();
}

TEST_F(SshFactory, RefusesACoreSshCommand) {
    repo.git({"config", "core.sshCommand", "ssh -i key"});
    const auto created = create();
    ASSERT_FALSE(created);
    EXPECT_EQ(created.error().text(), custom_command);
}

TEST_F(SshFactory, RefusesGitSshCommandEvenWhenEmpty) {
    environment.set("GIT_SSH_COMMAND", "");
    const auto created = create();
    ASSERT_FALSE(created);
    EXPECT_EQ(created.error().text(), custom_command);
}

TEST_F(SshFactory, RefusesGitSshEvenWhenEmpty) {
    environment.set("GIT_SSH", "");
    const auto created = create();
    ASSERT_FALSE(created);
    EXPECT_EQ(created.error().text(), custom_command);
}

} // namespace
} // namespace git_client
