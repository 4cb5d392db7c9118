// The names git accepts for a local branch.
#pragma once

#include <string>

namespace git_client {

// Whether `name` may name refs/heads/{name}: a valid reference name that git's branch rules
// accept too (no leading '-', not HEAD, and not "@", which every git command reads as HEAD).
[[nodiscard]] bool is_valid_branch_name(const std::string& name);

} // namespace git_client
