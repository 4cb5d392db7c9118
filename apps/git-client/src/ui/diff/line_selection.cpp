/*
 * Turns a line selection into the added and deleted diff lines it chooses. selected_units maps
 * both ends of the selection to units: the lines themselves in the unified layout, or the split
 * rows that split_row_of finds in the split layout. chosen_lines then walks that span and keeps
 * only the changed lines.
 */
#include "ui/diff/line_selection.hpp"

#include <algorithm>

namespace git_client::ui {

bool is_changed_line(const DiffLine& line) {
    return line.kind == DiffLineKind::Added || line.kind == DiffLineKind::Deleted;
}

std::optional<size_t> split_row_of(const std::vector<SplitRow>& rows, size_t line) {
    // The rows of a changed block are not ordered by their largest line, so no halving search:
    // a scan of the rows is a fraction of a millisecond even for a diff of 100 000 lines.
    const auto found = std::ranges::find_if(
        rows, [line](const SplitRow& row) { return row.left == line || row.right == line; });
    if (found == rows.end())
        return std::nullopt;
    return static_cast<size_t>(found - rows.begin());
}

std::optional<SelectedUnits> selected_units(const LineSelection& selection,
                                            const std::vector<SplitRow>* split) {
    // In the unified layout the selected lines are the units, with the two ends ordered: an anchor
    // of 7 and an active line of 3 give [3, 7].
    if (!split)
        return SelectedUnits{std::min(selection.anchor, selection.active),
                             std::max(selection.anchor, selection.active)};
    const std::optional<size_t> anchor = split_row_of(*split, selection.anchor);
    const std::optional<size_t> active = split_row_of(*split, selection.active);
    // If either end lies on a line that no split row shows, there are no units, and chosen_lines
    // returns an empty list.
    if (!anchor || !active)
        return std::nullopt;
    return SelectedUnits{std::min(*anchor, *active), std::max(*anchor, *active)};
}

std::vector<size_t> chosen_lines(const FileDiff& diff, const LineSelection& selection,
                                 const std::vector<SplitRow>* split) {
    std::vector<size_t> lines;
    const std::optional<SelectedUnits> units = selected_units(selection, split);
    if (!units)
        return lines;
    const auto take = [&](size_t line) {
        if (line < diff.lines.size() && is_changed_line(diff.lines[line]))
            lines.push_back(line);
    };
    if (!split) {
        for (size_t line = units->first; line <= units->last; ++line)
            take(line);
        return lines;
    }
    // The row bound skips rows past the end of the split table.
    for (size_t row = units->first; row <= units->last && row < split->size(); ++row) {
        take((*split)[row].left);
        // A row that shows one line on both sides takes that line only once.
        if ((*split)[row].right != (*split)[row].left)
            take((*split)[row].right);
    }
    // Rows give their left line and then their right line, so the lines of several rows
    // interleave. Rows (3, 6) and (4, 7) collect 3, 6, 4, 7, and sorting gives 3, 4, 6, 7.
    std::ranges::sort(lines);
    return lines;
}

} // namespace git_client::ui
