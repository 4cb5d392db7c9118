// The commit HEAD stands on, shared by the operations that compare with or build on it.
#pragma once

#include "core/error.hpp"
#include "core/git_handles.hpp"

namespace git_client {

// The commit HEAD resolves to; empty on an unborn branch. Any other failure (a branch pointing
// at a missing object, say) is an error: treating it as "no commits yet" would make unstaging
// empty the index.
[[nodiscard]] Result<CommitPtr> head_commit(git_repository* repo);

// The tree of HEAD's commit; empty on an unborn branch.
[[nodiscard]] Result<TreePtr> head_tree(git_repository* repo);

} // namespace git_client
