/*
 * Moves the selected change through the staged, unstaged and untracked lists taken as one flat
 * sequence, and scrolls the pane to keep it in view. stepped_selection turns the selection into a
 * flat position, steps and clamps it, then maps it back to an area and index.
 * move_change_selection applies the result. Once a frame has recorded the list's size, it scrolls
 * using the last frame's metrics.
 */
#include "ui/changes/changes_selection.hpp"

#include "app/git_client_app.hpp"
#include "orvo_ui/widgets/scroll_bar.hpp"
#include "ui/changes/changes_layout.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/panes.hpp"

#include <algorithm>
#include <array>

namespace git_client::ui {
namespace {

constexpr std::array<ChangeArea, 3> sequence_order = {ChangeArea::Staged, ChangeArea::Unstaged,
                                                      ChangeArea::Untracked};

// The list offset that shows the selected row; the first row of a section brings its header
// along, so that the user sees which section the row is in.
double offset_showing(const GitClientApp& app, const ChangeSelection& selection) {
    const ChangesMemory& memory = app.frame().changes;
    const PaneMetrics& m = memory.pane_metrics;
    // Sections are laid out at offset zero in an empty rectangle, so positions are in content
    // coordinates for reveal to compare against the current offset.
    const auto sections = layout_sections({}, 0, section_counts(app.snapshot()), m);
    const auto section = std::ranges::find(sections, *selection.area, &SectionLayout::area);
    const orvo_ui::Rect row = row_rect(*section, selection.index, {}, m);
    const double top = selection.index == 0 ? section->header.top() : row.top();
    return orvo_ui::scrolling::reveal(app.scroll().changes, top, row.bottom(), memory.list.h);
}

} // namespace

std::optional<ChangeSelection> stepped_selection(const RepoSnapshot& snapshot,
                                                 const ChangeSelection& current, int step) {
    size_t total = 0;
    size_t position = 0;
    for (const ChangeArea area : sequence_order) {
        // The position counts the entries of earlier lists: with 2 staged changes and Unstaged
        // index 1 selected, the position is 3.
        if (current.area == area)
            position = total + current.index;
        total += snapshot.list(area).size();
    }
    if (total == 0)
        return std::nullopt;
    const auto wanted = static_cast<long long>(position) + step;
    // With 5 changes at position 4, a step of +1 asks for 5 and is clamped to 4, so the selection
    // stays on the last change.
    size_t target =
        static_cast<size_t>(std::clamp<long long>(wanted, 0, static_cast<long long>(total) - 1));
    for (const ChangeArea area : sequence_order) {
        const size_t size = snapshot.list(area).size();
        // Walks the lists to map back: target 3 with list sizes 2 and 4 becomes 3 − 2 = 1, giving
        // Unstaged index 1.
        if (target < size)
            return ChangeSelection{area, target};
        target -= size;
    }
    return std::nullopt;
}

void move_change_selection(GitClientApp& app, int step) {
    const auto next = stepped_selection(app.snapshot(), app.selected_change(), step);
    if (!next)
        return;
    app.select_change(*next->area, next->index);
    // Before the first frame nothing is known of the list's size.
    if (app.frame().changes.list.empty())
        return;
    app.scroll().changes = offset_showing(app, *next);
}

// The furthest the list can scroll: the current snapshot's content height against the list height
// from the last frame.
double changes_scroll_limit(const GitClientApp& app) {
    const ChangesMemory& memory = app.frame().changes;
    return orvo_ui::scrolling::limit(
        sections_height(section_counts(app.snapshot()), memory.pane_metrics), memory.list.h);
}

} // namespace git_client::ui
