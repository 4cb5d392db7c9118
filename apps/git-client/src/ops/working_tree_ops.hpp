// Whole-file operations on the index and the working tree.
#pragma once

#include "core/error.hpp"

#include <optional>
#include <string>

namespace git_client {

// Makes the index entry of `path` equal to the working tree: added, or removed when the file is
// gone. A rename's `old_path` moves with it, so both sides of the rename are staged together.
[[nodiscard]] Status stage_file(const std::string& repo_path, const std::string& path,
                                const std::optional<std::string>& old_path = std::nullopt);

// Makes the index entry of `path` (and of a rename's `old_path`) equal to HEAD; on an unborn
// branch the path leaves the index. The working tree is not touched.
[[nodiscard]] Status unstage_file(const std::string& repo_path, const std::string& path,
                                  const std::optional<std::string>& old_path = std::nullopt);

// Stages every working-tree change, deletions included.
[[nodiscard]] Status stage_all(const std::string& repo_path);

// Makes the whole index equal to HEAD (empties it on an unborn branch).
[[nodiscard]] Status unstage_all(const std::string& repo_path);

// Deletes an untracked file, or restores a tracked one from the index (staged changes stay).
[[nodiscard]] Status discard_file(const std::string& repo_path, const std::string& path);

} // namespace git_client
