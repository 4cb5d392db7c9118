/*
 * Computes the changes pane's rectangles with plain arithmetic and keeps no state between calls.
 * layout_pane splits the pane into the list region above the commit box and stacks the box's rows.
 * layout_sections then places the three sections down that list region, shifted by the scroll
 * offset. row_rect, visible_rows and row_button_rect work inside one section's result.
 * sections_height reuses layout_sections from the origin with no scroll.
 */
#include "ui/changes/changes_layout.hpp"

#include "orvo_ui/widgets/scroll_bar.hpp"

#include <algorithm>

namespace git_client::ui {
namespace {

using orvo_ui::Rect;

// Between the last row of a section and the next section's header.
constexpr double section_gap = 8;
// From the pane's right edge to a row's button.
constexpr double button_right_margin = 8;
// Between the commit box's rows.
constexpr double box_row_gap = 10;
constexpr double min_commit_button_width = 138;

// The distance from one row's top to the next row's top.
double row_pitch(const PaneMetrics& m) {
    return m.row_height + m.row_gap;
}

} // namespace

PaneLayout layout_pane(const Rect& pane, const PaneMetrics& m, double small_gap,
                       double description_height) {
    PaneLayout l;
    // The description never shrinks below the metric's one-line height, and the box grows by the
    // excess. Example: box_height 200, metric description 40, wanted 100 gives a box of 260,
    // capped at the pane's height, with a negative height counted as 0.
    const double description = std::max(description_height, m.description_height);
    const double box_height =
        std::min(m.box_height + description - m.description_height, std::max(pane.h, 0.0));
    // The list gets whatever lies above the box, so a pane no taller than the box leaves the list
    // with zero height.
    l.list = Rect::from_edges(pane.left(), pane.top(), pane.right(), pane.bottom() - box_height);
    l.box = Rect::from_edges(pane.left(), l.list.bottom(), pane.right(), pane.bottom());
    const Rect content = l.box.inset(m.padding);
    const double t = m.identity_height;
    l.avatar = {content.x, content.y, t, t};
    l.identity_text =
        Rect::from_edges(l.avatar.right() + small_gap, content.y, content.right(), content.y + t);
    l.input = {content.x, l.avatar.bottom() + box_row_gap, content.w, m.input_height};
    l.description = {content.x, l.input.bottom() + summary_gap, content.w, description};
    l.button_row = {content.x, l.description.bottom() + box_row_gap, content.w, m.button_height};
    return l;
}

Rect commit_button_rect(const Rect& button_row, double label_width, double padding) {
    const double width = std::max(label_width + 2 * padding, min_commit_button_width);
    return {button_row.right() - width, button_row.y, width, button_row.h};
}

std::array<size_t, 3> section_counts(const RepoSnapshot& snapshot) {
    return {snapshot.staged.size(), snapshot.unstaged.size(), snapshot.untracked.size()};
}

std::array<SectionLayout, 3> layout_sections(const Rect& list, double scroll,
                                             const std::array<size_t, 3>& counts,
                                             const PaneMetrics& m) {
    constexpr std::array<ChangeArea, 3> order = {ChangeArea::Staged, ChangeArea::Unstaged,
                                                 ChangeArea::Untracked};
    std::array<SectionLayout, 3> sections;
    // Subtracting the scroll makes every section move up together as the list scrolls.
    double y = list.top() - scroll;
    for (size_t i = 0; i < sections.size(); ++i) {
        SectionLayout& s = sections[i];
        s.area = order[i];
        s.count = counts[i];
        s.header = {list.x, y, list.w, m.header_height};
        s.rows_top = s.header.bottom();
        // An empty section still reserves one row for its "nothing here" line. Otherwise there are
        // count rows at the pitch, without the gap after the last one. Example: 3 rows of height
        // 28 with a gap of 4 give 3 × 32 − 4 = 92.
        const double rows =
            s.count == 0 ? m.row_height : static_cast<double>(s.count) * row_pitch(m) - m.row_gap;
        s.bottom = s.rows_top + rows + section_gap;
        y = s.bottom;
    }
    return sections;
}

double sections_height(const std::array<size_t, 3>& counts, const PaneMetrics& m) {
    // With a zero rectangle and no scroll, the last section's bottom is the total height,
    // including the final section_gap.
    return layout_sections({}, 0, counts, m).back().bottom;
}

Rect row_rect(const SectionLayout& section, size_t index, const Rect& list, const PaneMetrics& m) {
    return {list.x, section.rows_top + static_cast<double>(index) * row_pitch(m), list.w,
            m.row_height};
}

RowRange visible_rows(const SectionLayout& section, const Rect& list, const PaneMetrics& m) {
    // Passes how far the list region's top lies below the section's first row, and the region's
    // height, so rows scrolled above or below the region are left out.
    const orvo_ui::scrolling::RowSpan rows = orvo_ui::scrolling::rows_in_view(
        section.count, row_pitch(m), m.row_height, list.top() - section.rows_top, list.h);
    return {rows.first, rows.end};
}

Rect row_button_rect(const Rect& row, const PaneMetrics& m, double small_padding) {
    // Example: a 30-high row gets a 20-wide button whose right edge sits 8 left of the row's right
    // edge.
    const double width = m.row_height * 2 / 3;
    const double right = row.right() - button_right_margin;
    return Rect::from_edges(right - width, row.top() + small_padding, right,
                            row.bottom() - small_padding);
}

} // namespace git_client::ui
