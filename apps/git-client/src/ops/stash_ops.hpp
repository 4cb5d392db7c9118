// Saving and applying stashes.
#pragma once

#include "core/error.hpp"

#include <cstddef>
#include <string>

namespace git_client {

// Stashes the index and the working-tree changes (untracked files stay); a blank message is
// stored as "WIP". Answers the stash commit's short id.
[[nodiscard]] Result<std::string> save_stash(const std::string& repo_path,
                                             const std::string& message);

// Applies stash `index` (0 is the most recent) to the working tree; the stash stays in the list
// and its staged changes come back unstaged.
[[nodiscard]] Status apply_stash(const std::string& repo_path, size_t index);

} // namespace git_client
