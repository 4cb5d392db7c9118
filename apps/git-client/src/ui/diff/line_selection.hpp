// Which diff lines a line selection chooses, in the layout it is drawn in: in the unified layout
// the lines between its two ends, in the split layout the rows between the rows of its two ends
// (both sides, so that a replaced block is chosen as the user sees it). Only added and deleted
// lines count: they are what a stage, unstage or discard of lines moves.
#pragma once

#include "app/navigation_state.hpp"
#include "repo/model.hpp"
#include "ui/diff/diff_rows.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace git_client::ui {

// The units (lines, or split rows) a selection spans: [first, last].
struct SelectedUnits {
    size_t first = 0;
    size_t last = 0;

    [[nodiscard]] bool holds(size_t unit) const { return unit >= first && unit <= last; }
    bool operator==(const SelectedUnits&) const = default;
};

// The split row that shows `line`; nothing when no row does.
[[nodiscard]] std::optional<size_t> split_row_of(const std::vector<SplitRow>& rows, size_t line);

// The units of `selection`; `split` holds the split rows in the split layout, null otherwise.
[[nodiscard]] std::optional<SelectedUnits> selected_units(const LineSelection& selection,
                                                          const std::vector<SplitRow>* split);

// The added and deleted lines chosen, ascending.
[[nodiscard]] std::vector<size_t> chosen_lines(const FileDiff& diff, const LineSelection& selection,
                                               const std::vector<SplitRow>* split);

// Whether a line can be chosen: added or deleted.
[[nodiscard]] bool is_changed_line(const DiffLine& line);

} // namespace git_client::ui
