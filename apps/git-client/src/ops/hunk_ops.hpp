// Operations on one hunk of one file, addressed like the hunks of the shown diff: 0-based, in the
// order of a diff made with 3 context lines.
#pragma once

#include "core/error.hpp"

#include <cstddef>
#include <string>

namespace git_client {

// Stages hunk `hunk_index` of the file's unstaged diff, or with `unstage` takes hunk
// `hunk_index` of its staged diff back out of the index. Only the index is written. Staging any
// hunk of an untracked file stages the whole file.
[[nodiscard]] Status apply_hunk(const std::string& repo_path, const std::string& path,
                                size_t hunk_index, bool unstage);

// Reverts hunk `hunk_index` of the file's unstaged diff in the working tree. Only the working
// tree is written.
[[nodiscard]] Status discard_hunk(const std::string& repo_path, const std::string& path,
                                  size_t hunk_index);

} // namespace git_client
