/*
 * Sets up the sandbox each test binary runs in, then runs its tests. main first creates a private
 * root with mkdtemp and points HOME and XDG_CONFIG_HOME inside it. It fixes the author and
 * committer identities and clears variables that would redirect Git, SSH, certificates, the
 * client's own settings or the locale. Only then does it start libgit2 and gtest, and at the end
 * it removes the whole root.
 */
#include "support/sandbox.hpp"

#include <cstdlib>
#include <filesystem>
#include <git2.h>
#include <gtest/gtest.h>

namespace git_client::testing {
namespace {

std::filesystem::path& temp_root() {
    static std::filesystem::path root;
    return root;
}

void prepare_environment() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "git-client-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place; every later path hangs off this root, so failure ends
    // the binary with status 2.
    if (!mkdtemp(pattern.data())) {
        perror("mkdtemp");
        std::exit(2);
    }
    temp_root() = pattern;
    const auto home = temp_root() / "home";
    std::filesystem::create_directories(home / ".config");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    setenv("GIT_AUTHOR_NAME", "Test Author", 1);
    setenv("GIT_AUTHOR_EMAIL", "author@example.test", 1);
    setenv("GIT_COMMITTER_NAME", "Test Committer", 1);
    setenv("GIT_COMMITTER_EMAIL", "committer@example.test", 1);
    for (const char* name :
         {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_CONFIG_GLOBAL", "GIT_SSH",
          "GIT_SSH_COMMAND", "SSL_CERT_FILE", "SSL_CERT_DIR", "CURL_CA_BUNDLE", "GIT_SSL_CAINFO",
          "SSH_AUTH_SOCK", "GIT_CLIENT_REPO", "GIT_CLIENT_SAMPLE", "GIT_CLIENT_SCREEN",
          "GIT_CLIENT_SPLIT", "GIT_CLIENT_FLAP_OPEN", "LANG", "LC_ALL", "LANGUAGE"})
        unsetenv(name);
}

} // namespace

std::filesystem::path make_temp_dir(const std::string& hint) {
    // One counter serves every hint, so "repo" and then "config" give repo-1 and config-2, never a
    // clash.
    static int counter = 0;
    auto dir = temp_root() / (hint + "-" + std::to_string(++counter));
    std::filesystem::create_directories(dir);
    return dir;
}

std::filesystem::path test_home() {
    return temp_root() / "home";
}

} // namespace git_client::testing

int main(int argc, char** argv) {
    // Must run first: make_temp_dir below needs temp_root set.
    git_client::testing::prepare_environment();
    git_libgit2_init();
    // libgit2 reads the machine's system configuration whatever GIT_CONFIG_NOSYSTEM says; point it
    // at an empty directory so that no machine setting reaches a test.
    const auto no_system_config = git_client::testing::make_temp_dir("system-config");
    git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, GIT_CONFIG_LEVEL_SYSTEM, no_system_config.c_str());
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    git_libgit2_shutdown();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing at exit.
    std::filesystem::remove_all(git_client::testing::temp_root(), ignored);
    return result;
}
