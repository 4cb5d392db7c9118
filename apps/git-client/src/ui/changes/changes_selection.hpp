// Moving the selected change with the arrow keys: the staged, unstaged and untracked lists taken
// as one sequence, in that order.
#pragma once

#include "app/navigation_state.hpp"

#include <optional>

namespace git_client::ui {

// The selection one step (+1 next, -1 previous) away, clamped to the ends of the sequence; with
// nothing selected the walk starts at the first change. Nothing when there are no changes at all.
[[nodiscard]] std::optional<ChangeSelection>
stepped_selection(const RepoSnapshot& snapshot, const ChangeSelection& current, int step);

} // namespace git_client::ui
