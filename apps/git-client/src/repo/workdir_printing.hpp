// The working tree's patches, printed on two cores when there are many: printing (reading both
// sides of every file and the library's attribute lookups) costs more than the comparison.
#pragma once

#include "repo/diff_producer.hpp"

#include <git2.h>

namespace git_client {

// Prints the deltas of `workdir` (a comparison of `index` with the working tree of `repo`, made
// with `options`) but those of the paths in `left_out`. The second half of a long list is
// compared again, path by path, through a handle of its own on the other core and printed
// there; where that comparison does not yield exactly the same deltas, this core prints them.
[[nodiscard]] PatchTexts print_workdir_patches(git_repository* repo, git_index* index,
                                               git_diff* workdir, const git_diff_options& options,
                                               const LeftOut& left_out);

} // namespace git_client
