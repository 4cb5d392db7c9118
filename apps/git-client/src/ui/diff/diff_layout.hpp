// Where things sit in the diff area: the file bar and its button, the body below it, the columns
// of both layouts, the hunk buttons, the rows in view and the wheel's limit. Pure arithmetic on
// rectangles, shared by drawing and tests.
#pragma once

#include "orvo_ui/base/geometry.hpp"
#include "ui/changes/changes_metrics.hpp"
#include "ui/diff/diff_rows.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace git_client::ui {

struct DiffAreaLayout {
    orvo_ui::Rect bar;
    orvo_ui::Rect body;
};
[[nodiscard]] DiffAreaLayout layout_diff_area(const orvo_ui::Rect& area, const DiffMetrics& m);

struct FileBarLayout {
    double counts_left = 0;  // the counts end 16 pixels before the bar's right edge
    orvo_ui::Rect discard;   // empty without the button
    double title_width = 40; // the title is elided to this
};
// `discard_label_width` is given when the "Discard file" button is shown.
[[nodiscard]] FileBarLayout layout_file_bar(const orvo_ui::Rect& bar, double counts_width,
                                            std::optional<double> discard_label_width);

// The columns of one side of the split layout, or of the unified layout's code.
struct CodeColumns {
    double number_right = 0; // line numbers end here
    double separator = 0;    // x of the column separator
    double text_left = 0;    // code text starts here
    double text_right = 0;   // and wraps or is clipped before here
};
struct UnifiedColumns {
    double old_number_right = 0;
    double new_number_right = 0;
    double separator = 0;
    double prefix_left = 0;
    double text_left = 0;
    double text_right = 0;
};
[[nodiscard]] UnifiedColumns unified_columns(const orvo_ui::Rect& body, const DiffMetrics& m,
                                             double small_padding);
// The left (old) and right (new) cells of the split layout, divided at the body's middle.
struct SplitColumns {
    double middle = 0;
    CodeColumns left;
    CodeColumns right;
};
[[nodiscard]] SplitColumns split_columns(const orvo_ui::Rect& body, const DiffMetrics& m,
                                         double small_padding);

// The part of a row that code text between two x positions is clipped to. `text_right` sits a
// few pixels before the body's edge or the split divider, so a glyph cut there touches neither.
[[nodiscard]] orvo_ui::Rect code_clip(const orvo_ui::Rect& row, double text_left,
                                      double text_right);

// Whole columns of code that fit between two x positions (at least one).
[[nodiscard]] uint32_t columns_between(double left, double right, double char_width);

// The hunk buttons of a header row, right-aligned from the body's right edge and `spacing`
// apart; widths are given and rectangles returned from right to left.
[[nodiscard]] std::vector<orvo_ui::Rect> hunk_button_rects(const orvo_ui::Rect& row, double right,
                                                           std::span<const double> widths,
                                                           double spacing);

// The units (lines or split rows) of a row map that reach into a body of `height` scrolled by
// `scroll`: [first, last).
struct UnitRange {
    size_t first = 0;
    size_t last = 0;
};
[[nodiscard]] UnitRange visible_units(const RowMap& map, double scroll, double line_height,
                                      double height);

// The height of a diff's rows with the 8 pixels kept below the last one.
[[nodiscard]] double diff_content_height(uint64_t rows, double line_height);

// The largest diff scroll: the content and the file bar, less the viewport (the file bar and the
// body together).
[[nodiscard]] double max_diff_scroll(uint64_t rows, double line_height, double bar_height,
                                     double viewport_height);

} // namespace git_client::ui
