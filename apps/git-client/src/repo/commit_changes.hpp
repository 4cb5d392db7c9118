// What one commit changed, as `git show` shows it for an ordinary commit: against its first
// parent (a root commit against the empty tree, a merge against its first parent only), renames
// found as git finds them by default. Read on one thread: the handles are that thread's own.
#pragma once

#include "core/error.hpp"
#include "core/git_handles.hpp"
#include "repo/model.hpp"

#include <cstddef>
#include <string_view>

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
    CommitChanges(DiffPtr diff, size_t parent_count)
        : diff_(std::move(diff)), parent_count_(parent_count) {}

    DiffPtr diff_;
    size_t parent_count_ = 0;
};

} // namespace git_client
