// Fetch, fast-forward pull and push: the operations that talk to a server. They run on the remote
// worker thread, open the repository themselves and report failures with the whole chain of
// causes.
#pragma once

#include "core/error.hpp"

#include <git2.h>
#include <optional>
#include <string>

namespace git_client {

// `name` when the repository has a remote of that name; without a name "origin" if it exists,
// else the first remote listed.
[[nodiscard]] Result<std::string> choose_remote(git_repository& repo,
                                                const std::optional<std::string>& name);

// Fetches the chosen remote's configured refspecs; returns the name of the remote fetched.
[[nodiscard]] Result<std::string> fetch(const std::string& repo_path,
                                        const std::optional<std::string>& remote);

// Fetches, then fast-forwards the current branch to its upstream. Never merges.
[[nodiscard]] Status pull(const std::string& repo_path, const std::optional<std::string>& remote);

// Pushes the current branch to the branch of the same name on the chosen remote, without force.
[[nodiscard]] Status push(const std::string& repo_path, const std::optional<std::string>& remote);

} // namespace git_client
