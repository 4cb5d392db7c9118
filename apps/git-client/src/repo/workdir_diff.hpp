// The index compared with the working tree on two cores: git_diff_index_to_workdir's deltas, in
// about half the time on a large tree.
#pragma once

#include <git2.h>

namespace git_client {

// As git_diff_index_to_workdir with `options`, which must name no paths. On a large tree the two
// halves of split_workdir are compared at the same time, the second through a repository handle
// of its own, and merged; whenever that cannot be done the whole tree is compared at once.
[[nodiscard]] int diff_index_to_workdir(git_diff** out, git_repository* repo, git_index* index,
                                        const git_diff_options& options);

} // namespace git_client
