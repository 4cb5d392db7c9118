// Whether a commit of the index would record anything: git refuses a commit whose tree is that of
// HEAD (an unborn branch counting as the empty tree), except to conclude a merge.
#pragma once

#include "core/error.hpp"

#include <string>

namespace git_client {

[[nodiscard]] Result<bool> has_changes_to_commit(const std::string& repo_path);

} // namespace git_client
