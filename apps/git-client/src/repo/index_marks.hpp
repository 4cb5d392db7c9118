// Index entries that git does not report as changes although libgit2's comparisons do: files
// outside a sparse checkout (skip-worktree), which are absent from the working tree on purpose,
// and files added with intent to add, which git shows once, as new in the working tree.
#pragma once

#include <git2.h>
#include <string>
#include <unordered_set>

namespace git_client {

struct IndexMarks {
    std::unordered_set<std::string> skip_worktree;
    std::unordered_set<std::string> intent_to_add;

    [[nodiscard]] static IndexMarks of(git_index* index);
    [[nodiscard]] bool empty() const { return skip_worktree.empty() && intent_to_add.empty(); }
};

} // namespace git_client
