// What one commit changed, as `git show` shows it for an ordinary commit: against its first
// parent (a root commit against the empty tree, a merge against its first parent only), renames
// found as git finds them by default. Read on one thread: the handles are that thread's own.
#pragma once

#include "core/error.hpp"
#include "core/git_handles.hpp"
#include "repo/model.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace git_client {

class CommitChanges {
  public:
    // The comparison of `commit_id` (a full hex id) with its first parent; fails when the id
    // names no commit or a tree cannot be read.
    [[nodiscard]] static Result<CommitChanges> open(git_repository* repo,
                                                    std::string_view commit_id);

    // The commit's parents as recorded; more than one means a merge, compared with its first.
    [[nodiscard]] size_t parent_count() const { return parent_count_; }
    [[nodiscard]] size_t file_count() const;
    // The file at `index` in git's order with its line counts, which cost that file's patch.
    [[nodiscard]] Result<CommitFile> file(size_t index) const;
    // Its diff as the diff view shows it (3 lines of context).
    [[nodiscard]] Result<FileDiff> diff(size_t index) const;

  private:
    CommitChanges(git_repository* repo, TreePtr old_tree, TreePtr new_tree, DiffPtr diff,
                  size_t parent_count)
        : repo_(repo), old_tree_(std::move(old_tree)), new_tree_(std::move(new_tree)),
          diff_(std::move(diff)), parent_count_(parent_count) {}

    // The patch whose lines git counts for a file.
    [[nodiscard]] Result<PatchPtr> counted_patch(size_t index) const;
    // The patches a file's diff shows: one, or for a type change the old file's deletion and the
    // new one's addition, as git shows it.
    [[nodiscard]] Result<std::vector<PatchPtr>> shown_patches(size_t index) const;

    git_repository* repo_ = nullptr;
    TreePtr old_tree_; // none for a root commit
    TreePtr new_tree_;
    DiffPtr diff_;
    size_t parent_count_ = 0;
};

} // namespace git_client
