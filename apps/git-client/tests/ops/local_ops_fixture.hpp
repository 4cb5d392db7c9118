// Helpers for the tests of the local operations: repositories with an identity, and short ways to
// read their state through the git command line.
#pragma once

#include "core/error.hpp"
#include "support/test_repo.hpp"

#include <expected>
#include <string>

namespace git_client::testing::local {

// libgit2's default signature reads only the configuration, never the environment's identity.
inline TestRepo repo_with_identity(const std::string& hint) {
    TestRepo repo(hint);
    repo.git({"config", "user.name", "Op Tester"});
    repo.git({"config", "user.email", "op.tester@example.test"});
    return repo;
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

} // namespace git_client::testing::local
