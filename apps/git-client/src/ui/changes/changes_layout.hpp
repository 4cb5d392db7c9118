// Where things sit in the changes pane: the scrolled list region and its three sections, the
// file rows with their buttons, and the commit box below the list. Pure arithmetic on
// rectangles, shared by drawing and tests.
#pragma once

#include "orvo_ui/base/geometry.hpp"
#include "repo/model.hpp"
#include "ui/changes/changes_metrics.hpp"

#include <array>
#include <cstddef>

namespace git_client::ui {

struct PaneLayout {
    orvo_ui::Rect list;          // the scrolled, clipped region of the three sections
    orvo_ui::Rect box;           // the commit box along the bottom
    orvo_ui::Rect avatar;        // t × t at the box's top-left content corner
    orvo_ui::Rect identity_text; // right of the avatar, one identity row high
    orvo_ui::Rect input;         // the commit summary input
    orvo_ui::Rect description;   // the commit description input below it
    orvo_ui::Rect button_row;    // the branch line, the amend toggle and the commit button
};

// `description_height` is what the description wants for its text; the box grows by what it
// wants beyond one line (and never beyond the pane).
[[nodiscard]] PaneLayout layout_pane(const orvo_ui::Rect& pane, const PaneMetrics& m,
                                     double small_gap, double description_height = 0);

// The commit button, right-aligned in its row: the label plus padding on both sides, at least
// 138 wide.
[[nodiscard]] orvo_ui::Rect commit_button_rect(const orvo_ui::Rect& button_row, double label_width,
                                               double padding);

struct SectionLayout {
    ChangeArea area = ChangeArea::Staged;
    size_t count = 0;
    orvo_ui::Rect header;
    double rows_top = 0; // top of the first row, or of the "nothing here" line
    double bottom = 0;   // top of the next section
};

// The lengths of the snapshot's three lists, in the sections' order.
[[nodiscard]] std::array<size_t, 3> section_counts(const RepoSnapshot& snapshot);

// The three sections from the top of the list region, scrolled up by `scroll`.
[[nodiscard]] std::array<SectionLayout, 3> layout_sections(const orvo_ui::Rect& list, double scroll,
                                                           const std::array<size_t, 3>& counts,
                                                           const PaneMetrics& m);

// The three sections' height together: the length the list scrolls over.
[[nodiscard]] double sections_height(const std::array<size_t, 3>& counts, const PaneMetrics& m);

// Row `index` of a section, across the whole list width.
[[nodiscard]] orvo_ui::Rect row_rect(const SectionLayout& section, size_t index,
                                     const orvo_ui::Rect& list, const PaneMetrics& m);

// The rows of a section that reach into the list region: [first, last).
struct RowRange {
    size_t first = 0;
    size_t last = 0;
};
[[nodiscard]] RowRange visible_rows(const SectionLayout& section, const orvo_ui::Rect& list,
                                    const PaneMetrics& m);

// The stage / unstage button of a row: two thirds of the row height wide, 8 pixels from the
// pane's right edge, inset vertically by the small padding.
[[nodiscard]] orvo_ui::Rect row_button_rect(const orvo_ui::Rect& row, const PaneMetrics& m,
                                            double small_padding);

} // namespace git_client::ui
