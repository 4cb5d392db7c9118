// Local repository operations: the write side that runs on the UI thread. Each operation opens
// the repository afresh and releases every libgit2 object before it returns.
#pragma once

#include "core/error.hpp"
#include "core/git_handles.hpp"

#include <string>

namespace git_client {

// Discovers the repository at or above `repo_path` (crossing file-system boundaries, no ceiling)
// and opens it.
[[nodiscard]] Result<RepositoryPtr> open_repository(const std::string& repo_path);

} // namespace git_client
