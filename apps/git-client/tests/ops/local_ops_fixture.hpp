// Helpers for the tests of the local operations: repositories with an identity, and short ways to
// read their state through the git command line.
#pragma once

#include "core/error.hpp"
#include "support/sandbox.hpp"
#include "support/test_repo.hpp"

#include <expected>
#include <filesystem>
#include <map>
#include <string>

namespace git_client::testing::local {

// libgit2's default signature reads only the configuration, never the environment's identity.
inline TestRepo repo_with_identity(const std::string& hint) {
    TestRepo repo(hint);
    repo.git({"config", "user.name", "Op Tester"});
    repo.git({"config", "user.email", "op.tester@example.test"});
    return repo;
}

// A copy of `repo`'s directory, for git to do there what the client does in `repo`.
inline TestRepo twin_of(const TestRepo& repo) {
    const std::filesystem::path dir = make_temp_dir("twin");
    std::filesystem::copy(repo.path(), dir,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::copy_symlinks |
                              std::filesystem::copy_options::overwrite_existing);
    return TestRepo::at(dir);
}

inline std::string path_of(const TestRepo& repo) {
    return repo.path().string();
}

// The failure text of a result, or a marker that cannot be mistaken for one.
template <typename T> std::string failure_text(const std::expected<T, Error>& result) {
    return result ? "<succeeded>" : result.error().text();
}

inline std::string without_newline(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

inline std::string porcelain(const TestRepo& repo) {
    return repo.git({"status", "--porcelain", "--untracked-files=all"});
}

// Index and working tree together: what every "changes nothing" check compares.
inline std::string index_and_status(const TestRepo& repo) {
    return repo.git({"ls-files", "--stage"}) + "--\n" + porcelain(repo);
}

// Every working-tree file (outside .git) with its contents.
inline std::string working_files(const TestRepo& repo) {
    std::map<std::string, std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(repo.path());
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        const std::string relative = it->path().lexically_relative(repo.path()).string();
        if (it->is_directory() && it->path().filename() == ".git")
            it.disable_recursion_pending();
        else if (it->is_regular_file())
            files[relative] = repo.read(relative);
    }
    std::string listed;
    for (const auto& [name, contents] : files)
        listed += "== " + name + "\n" + contents;
    return listed;
}

// What two repositories built alike must agree on after the same change: the index, the status
// and the files.
inline std::string index_status_and_files(const TestRepo& repo) {
    return index_and_status(repo) + working_files(repo);
}

// Everything a refused operation must leave as it was: the references and HEAD, the local
// configuration (a branch's settings), the index, the status and every working-tree file.
inline std::string repository_state(const TestRepo& repo) {
    return repo.git({"for-each-ref", "--format=%(refname) %(objectname)"}) +
           repo.try_git({"symbolic-ref", "-q", "HEAD"}).out +
           repo.try_git({"rev-parse", "HEAD"}).out + repo.git({"config", "--local", "--list"}) +
           index_status_and_files(repo);
}

} // namespace git_client::testing::local
