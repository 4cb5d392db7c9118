// Where a comparison of HEAD with the index has to look: git's cache tree names the directories
// whose staged content is HEAD's, and those are left out.
#pragma once

#include <git2.h>
#include <optional>
#include <string>
#include <vector>

namespace git_client {

// Literal paths (files, or directories meaning everything below them) outside which nothing is
// staged, for a diff with GIT_DIFF_DISABLE_PATHSPEC_MATCH; empty when nothing is staged at all.
// Nothing when the index gives no usable cache tree, has conflicts, or HEAD has no tree: the
// comparison then has to read everything.
[[nodiscard]] std::optional<std::vector<std::string>>
staged_scope(git_repository* repo, git_index* index, git_tree* head);

} // namespace git_client
