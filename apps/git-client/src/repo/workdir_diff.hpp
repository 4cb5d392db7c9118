// The index compared with the working tree on two cores: git_diff_index_to_workdir's deltas, in
// about half the time on a large tree.
#pragma once

#include "core/git_handles.hpp"

#include <git2.h>
#include <optional>

namespace git_client {

// A diff with the repository handle it was made through, which outlives it.
struct HalfDiff {
    RepositoryPtr repo;
    DiffPtr diff;
};

struct WorkdirComparison {
    // Every delta, made through the caller's handle.
    DiffPtr diff;
    // When the tree was compared in two halves: the second half alone, with its own handle, so
    // that its patches can be printed on another core. The first half's deltas are those of
    // `diff` that it lacks.
    std::optional<HalfDiff> second_half;
};

// As git_diff_index_to_workdir with `options`, which must name no paths. On a large tree the two
// halves of split_workdir are compared at the same time, the second through a repository handle
// of its own that reads `index` too, and merged; whenever that cannot be done the whole tree is
// compared at once.
// Nothing when the comparison fails.
[[nodiscard]] std::optional<WorkdirComparison>
compare_index_with_workdir(git_repository* repo, git_index* index, const git_diff_options& options);

} // namespace git_client
