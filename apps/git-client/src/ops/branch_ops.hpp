// Creating, checking out and deleting branches.
#pragma once

#include "core/error.hpp"

#include <string>

namespace git_client {

// Creates local branch `name` at HEAD's commit (an existing branch of that name is an error) and,
// when `check_out` is set, checks it out; a failed checkout leaves the branch created.
[[nodiscard]] Status create_branch(const std::string& repo_path, const std::string& name,
                                   bool check_out);

// Checks out what `name` resolves to, refusing to overwrite conflicting local changes. A local
// branch becomes HEAD's branch; anything else (a remote-tracking branch, a tag, a commit id)
// detaches HEAD at its commit.
[[nodiscard]] Status checkout_branch(const std::string& repo_path, const std::string& name);

// Deletes local branch `name`; the branch HEAD is on is refused.
[[nodiscard]] Status delete_branch(const std::string& repo_path, const std::string& name);

} // namespace git_client
