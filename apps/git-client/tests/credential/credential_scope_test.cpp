/*
 * Tests how a credential scope is read from configuration: which section prefixes apply to a URL,
 * how `helper` values gather and reset, and where the user name and `useHttpPath` come from.
 * `LayeredConfig` writes a user-level and a repository-level file with the real `git config`
 * command, stacks them in a libgit2 configuration and freezes a snapshot of it.
 * `build_credential_scope` then reads that snapshot. One test also runs `git credential fill` with
 * a recording helper and checks that `credential_request` produces the same text that git sends.
 */
#include "core/git_handles.hpp"
#include "credential/credential_fill.hpp"
#include "credential/credential_scope.hpp"
#include "support/sandbox.hpp"
#include "support/test_repo.hpp"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

namespace git_client {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The URL every test uses unless a case builds its own.
constexpr auto repo_url = "https://example.com/team/repo.git";

// An empty `username` stands for a URL with no user part; the port is left empty, so the host
// appears without one.
ScopeUrl example_url(std::string username = "") {
    return {repo_url, "https", "example.com", std::nullopt, "/team/repo.git", std::move(username)};
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// A user-level configuration below a repository-level one, each written by `git config --add`,
// as a snapshot like the transports get.
class LayeredConfig {
  public:
    // `--add` appends rather than replaces, so a key listed twice keeps both values, in order, as
    // multi-valued `credential.helper` needs.
    LayeredConfig(const Entries& user, const Entries& repository) {
        const auto dir = testing::make_temp_dir("config");
        git_config* raw = nullptr;
        // An empty configuration; the two files are stacked onto it below.
        EXPECT_EQ(git_config_new(&raw), 0);
        const ConfigPtr layered(raw);
        // Repository (local) level is added after user (global) level and ranks above it.
        for (const auto& [file, level, entries] :
             {std::tuple{dir / "user", GIT_CONFIG_LEVEL_GLOBAL, user},
              std::tuple{dir / "repository", GIT_CONFIG_LEVEL_LOCAL, repository}}) {
            for (const auto& [key, value] : entries)
                EXPECT_EQ(testing::run_command(
                              dir, {"git", "config", "-f", file.string(), "--add", key, value})
                              .status,
                          0)
                    << key;
            // An `EXPECT` rather than an `ASSERT`, since assertions that return cannot be used in
            // a constructor; a failed step is reported and the constructor goes on.
            EXPECT_EQ(git_config_add_file_ondisk(layered.get(), file.c_str(), level, nullptr, 0),
                      0);
        }
        // `raw` is reused to receive the snapshot. The snapshot is kept, and `layered` is released
        // when the constructor ends.
        EXPECT_EQ(git_config_snapshot(&raw, layered.get()), 0);
        snapshot_.reset(raw);
    }

    // The URL defaults to `example_url()`, which has no user name and no port.
    [[nodiscard]] Result<CredentialScope> scope(const ScopeUrl& url = example_url()) const {
        return build_credential_scope(*snapshot_, url);
    }

  private:
    ConfigPtr snapshot_;
};

// Prefixes go from the bare `credential` section, to the origin (scheme, host and port), to the
// full URL. The full URL is added only when it differs from the origin, so an origin-only URL
// gives two prefixes.
TEST(CredentialScope, PrefixesRunFromGeneralToTheExactUrl) {
    EXPECT_THAT(credential_config_prefixes(example_url()),
                ElementsAre("credential", "credential.https://example.com",
                            "credential.https://example.com/team/repo.git"));
    ScopeUrl origin_only = example_url();
    origin_only.text = "https://example.com";
    EXPECT_THAT(credential_config_prefixes(origin_only),
                ElementsAre("credential", "credential.https://example.com"));
    ScopeUrl with_port = example_url();
    with_port.port = 8443;
    with_port.text = "https://example.com:8443/team/repo.git";
    EXPECT_THAT(credential_config_prefixes(with_port),
                ElementsAre("credential", "credential.https://example.com:8443",
                            "credential.https://example.com:8443/team/repo.git"));
}

// The port is folded into `host` as `host:port`. With empty configuration there is no path, since
// `useHttpPath` is unset, no user name, and no helpers.
TEST(CredentialScope, CarriesProtocolHostAndPort) {
    ScopeUrl url = example_url();
    url.port = 8443;
    const auto scope = LayeredConfig({}, {}).scope(url);
    ASSERT_TRUE(scope) << scope.error().text();
    EXPECT_EQ(scope->url, repo_url);
    EXPECT_EQ(scope->protocol, "https");
    EXPECT_EQ(scope->host, "example.com:8443");
    EXPECT_EQ(scope->path, std::nullopt);
    EXPECT_EQ(scope->username, std::nullopt);
    EXPECT_THAT(scope->helpers, IsEmpty());
}

// Values are read in configuration order: the user-level `cache`, then the repository's empty
// value, which clears it, then `store`.
TEST(CredentialScope, AnEmptyHelperValueDiscardsTheHelpersBeforeIt) {
    const auto scope = LayeredConfig({{"credential.helper", "cache"}},
                                     {{"credential.helper", ""}, {"credential.helper", "store"}})
                           .scope();
    ASSERT_TRUE(scope) << scope.error().text();
    EXPECT_THAT(scope->helpers, ElementsAre("store"));
}

// Section specificity matters more than file level. Every plain `credential.helper` value, from
// both files, comes before the origin section, which comes before the exact URL. In the second
// config, the empty origin value also clears the user-level `general`.
TEST(CredentialScope, HelpersGatherFromGeneralToSpecificSections) {
    const LayeredConfig config(
        {{"credential.helper", "general"}, {"credential.https://example.com.helper", "origin"}},
        {{"credential.https://example.com/team/repo.git.helper", "exact"},
         {"credential.helper", "repository general"}});
    const auto scope = config.scope();
    ASSERT_TRUE(scope) << scope.error().text();
    EXPECT_THAT(scope->helpers, ElementsAre("general", "repository general", "origin", "exact"));

    const auto reset = LayeredConfig({{"credential.helper", "general"}},
                                     {{"credential.https://example.com.helper", ""},
                                      {"credential.https://example.com.helper", "origin"}})
                           .scope();
    ASSERT_TRUE(reset);
    EXPECT_THAT(reset->helpers, ElementsAre("origin"));
}

// Only exact section names match: a trailing slash, a path prefix, another scheme or a bare host
// each leave the helper list empty.
TEST(CredentialScope, OnlyTheExactOriginAndUrlSectionsApply) {
    const auto scope = LayeredConfig({}, {{"credential.https://example.com/.helper", "slash"},
                                          {"credential.https://example.com/team.helper", "prefix"},
                                          {"credential.http://example.com.helper", "scheme"},
                                          {"credential.example.com.helper", "host"}})
                           .scope();
    ASSERT_TRUE(scope) << scope.error().text();
    EXPECT_THAT(scope->helpers, IsEmpty());
}

// A user name in the URL is percent-decoded and beats configuration, so `in%40url` becomes
// `in@url`. Without one, the most specific section that sets `username` wins; with none set, the
// user name stays empty.
TEST(CredentialScope, UserNameFromTheUrlThenTheMostSpecificSection) {
    const Entries all = {{"credential.username", "general"},
                         {"credential.https://example.com.username", "origin"},
                         {"credential.https://example.com/team/repo.git.username", "exact"}};
    struct Case {
        Entries entries;
        std::string url_user;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {all, "in%40url", "in@url"}, {all, "", "exact"},     {{all[0], all[1]}, "", "origin"},
        {{all[0]}, "", "general"},   {{}, "", std::nullopt},
    };
    for (const auto& [entries, url_user, expected] : cases) {
        const auto scope = LayeredConfig({}, entries).scope(example_url(url_user));
        ASSERT_TRUE(scope);
        EXPECT_EQ(scope->username, expected) << url_user << " / " << entries.size();
    }
}

// What `git credential fill` hands a helper for `url` with credential.useHttpPath on.
std::string request_git_sends(const std::string& url) {
    // A fresh directory per call, so each URL's request is recorded on its own.
    const auto dir = testing::make_temp_dir("judge");
    const auto script = dir / "helper.sh";
    const auto noted = dir / "request";
    // The helper answers with a complete pair so that git's fill succeeds and the status check
    // below holds.
    std::ofstream(script) << "#!/bin/sh\ncat > '" << noted.string()
                          << "'\necho username=u\necho password=x\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // `-c` sets the helper and `useHttpPath` for this one command only. The request is the `url=`
    // line followed by an empty line.
    const auto filled =
        testing::run_command(dir,
                             {"git", "-c", "credential.helper=" + script.string(), "-c",
                              "credential.useHttpPath=true", "credential", "fill"},
                             "url=" + url + "\n\n");
    EXPECT_EQ(filled.status, 0) << filled.out;
    std::stringstream request;
    // The file holds exactly what git wrote to the helper's standard input.
    request << std::ifstream(noted).rdbuf();
    return request.str();
}

// An e-mail login is written escaped in a URL; helpers such as store look it up by the login
// itself, and the path is the one git names, so that both find what git stored.
TEST(CredentialScope, UserNameAndPathReachHelpersAsGitSendsThem) {
    // The cases cover escapes, a space, an escaped slash, doubled and trailing slashes, a bare
    // root and broken escapes. Whatever git does with each one, the scope must do the same.
    struct Case {
        std::string username; // as written in the URL
        std::string path;     // likewise
    };
    const std::vector<Case> cases = {
        {"al%40ice", "/te%20am/repo.git/"},
        {"al%40ice", "/a%2Fb//"},
        {"bob", "/"},
        {"", "/%2f/"},
        {"%zz%4", "/repo%2"},
    };
    for (const auto& [username, path] : cases) {
        // `@` separates a user name from the host only when there is one; an empty `username`
        // leaves the URL without a user part.
        const std::string at = username.empty() ? "" : username + "@";
        const std::string url = "https://" + at + "example.com" + path;
        const auto scope = LayeredConfig({}, {{"credential.useHttpPath", "true"}})
                               .scope({url, "https", "example.com", std::nullopt, path, username});
        ASSERT_TRUE(scope) << scope.error().text();

        const auto request = credential_request(*scope, scope->username);

        ASSERT_TRUE(request) << request.error().text();
        // git ends its request by closing the helper's input; ours ends with the empty line.
        ASSERT_TRUE(request->ends_with("\n\n"));
        EXPECT_EQ(request->substr(0, request->size() - 1), request_git_sends(url)) << url;
    }
}

// The most specific section with a readable boolean decides. An origin-level `false` hides a
// general `true`, and an exact-URL `yes` overrides a general `false`. `perhaps` is not a boolean,
// so the general `true` applies. When on, the path is sent without its leading slash.
TEST(CredentialScope, UseHttpPathFromTheMostSpecificReadableSection) {
    struct Case {
        Entries entries;
        std::optional<std::string> expected_path;
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt},
        {{{"credential.useHttpPath", "true"}}, "team/repo.git"},
        {{{"credential.useHttpPath", "true"},
          {"credential.https://example.com.useHttpPath", "false"}},
         std::nullopt},
        {{{"credential.useHttpPath", "false"},
          {"credential.https://example.com/team/repo.git.useHttpPath", "yes"}},
         "team/repo.git"},
        {{{"credential.useHttpPath", "true"},
          {"credential.https://example.com.useHttpPath", "perhaps"}},
         "team/repo.git"},
    };
    for (const auto& [entries, expected_path] : cases) {
        const auto scope = LayeredConfig({}, entries).scope();
        ASSERT_TRUE(scope);
        EXPECT_EQ(scope->path, expected_path) << entries.size();
    }
}

// The `\xff` byte makes the value invalid UTF-8, so the whole scope is refused.
TEST(CredentialScope, HelperValueThatIsNotUtf8IsRefused) {
    const auto scope = LayeredConfig({}, {{"credential.helper", "store\xff"}}).scope();
    ASSERT_FALSE(scope);
    EXPECT_EQ(scope.error().text(), "Git credential helper is not valid text");
}

} // namespace
} // namespace git_client
