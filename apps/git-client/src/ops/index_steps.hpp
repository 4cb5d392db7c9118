// Steps shared by the whole-file and the hunk operations.
#pragma once

#include "core/error.hpp"
#include "core/git_handles.hpp"

#include <string>

namespace git_client {

[[nodiscard]] Result<IndexPtr> repository_index(git_repository* repo);
[[nodiscard]] Status write_index(git_index* index);

// Whether the working tree holds something at `path`. A symbolic link counts as present even when
// its target is missing: the index records the link itself, as the status list does.
[[nodiscard]] bool exists_in_workdir(git_repository* repo, const std::string& path);

// A file in the working tree that the index does not know. False when the status is unreadable.
[[nodiscard]] bool is_untracked(git_repository* repo, const std::string& path);

// Adds the working-tree file at `path` to the index (not yet written).
[[nodiscard]] Status add_to_index(git_index* index, const std::string& path);

} // namespace git_client
