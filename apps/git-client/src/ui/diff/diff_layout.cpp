/*
 * Turns the diff area's rectangle and metrics into positions. It places the bar over the body, the
 * file bar's counts, button and title width, and the column edges of the unified and split
 * layouts. It also gives the hunk button rectangles, the units in view and the scroll limit. Every
 * function is pure arithmetic on its arguments and keeps no state, so drawing and tests share
 * them.
 */
#include "ui/diff/diff_layout.hpp"

#include "orvo_ui/widgets/scroll_bar.hpp"

#include <algorithm>
#include <cmath>

namespace git_client::ui {
namespace {

using orvo_ui::Rect;

// File bar: side margins, gap between the button and the counts, button inset from the bar's
// edges, room kept around the title.
constexpr double bar_margin = 16;
constexpr double discard_gap = 12;
constexpr double discard_inset = 6;
constexpr double discard_label_room = 20;
constexpr double min_title_width = 40;
// Split layout: text after the number column.
constexpr double split_text_gap = 10;
// Unified layout: code text after the prefix.
constexpr double prefix_width = 14;
// Below the last row of a diff.
constexpr double bottom_margin = 8;

} // namespace

DiffAreaLayout layout_diff_area(const Rect& area, const DiffMetrics& m) {
    const auto [bar, body] = orvo_ui::split_top(area, m.bar_height);
    return {bar, body};
}

FileBarLayout layout_file_bar(const Rect& bar, double counts_width,
                              std::optional<double> discard_label_width) {
    FileBarLayout l;
    l.counts_left = bar.right() - bar_margin - counts_width;
    // For a 600-wide bar with 60-wide counts, counts_left is the right edge less 76 and, without a
    // button, the title may take 600 − 60 − 44 = 496.
    double title_width = bar.w - counts_width - 44;
    if (discard_label_width) {
        const double width = *discard_label_width + discard_label_room;
        const double right = l.counts_left - discard_gap;
        // The button ends discard_gap left of the counts and spans the bar's height less
        // discard_inset at top and bottom; a 70-wide label makes it 90 wide.
        l.discard = Rect::from_edges(right - width, bar.top() + discard_inset, right,
                                     bar.bottom() - discard_inset);
        title_width = l.discard.left() - bar.left() - 24;
    }
    // However narrow the bar, the title is given at least 40 pixels.
    l.title_width = std::max(title_width, min_title_width);
    return l;
}

UnifiedColumns unified_columns(const Rect& body, const DiffMetrics& m, double small_padding) {
    UnifiedColumns c;
    c.old_number_right = body.x + m.old_column - small_padding;
    c.new_number_right = body.x + m.old_column + m.new_column - small_padding;
    c.separator = body.x + m.old_column + m.new_column + small_padding;
    c.prefix_left = body.x + m.code_start;
    c.text_left = c.prefix_left + prefix_width;
    c.text_right = body.right() - 2 * small_padding;
    return c;
}

SplitColumns split_columns(const Rect& body, const DiffMetrics& m, double small_padding) {
    SplitColumns s;
    // The divider is rounded to a whole pixel, and each side hangs its own number column off its
    // own left edge.
    s.middle = std::round(body.x + body.w / 2);
    const auto side = [&](double left, double right, double number_column) {
        CodeColumns c;
        c.number_right = left + number_column - small_padding;
        c.separator = left + number_column;
        c.text_left = c.separator + split_text_gap;
        c.text_right = right - 2 * small_padding;
        return c;
    };
    s.left = side(body.x, s.middle, m.old_column);
    s.right = side(s.middle, body.right(), m.new_column);
    return s;
}

Rect code_clip(const Rect& row, double text_left, double text_right) {
    // If text_right lies left of text_left, the clip has zero width rather than a negative one.
    return Rect::from_edges(text_left, row.top(), std::max(text_left, text_right), row.bottom());
}

uint32_t columns_between(double left, double right, double char_width) {
    // A zero or negative char width answers 1 instead of dividing by it; otherwise 100 pixels at
    // 7.5 per column give floor(13.3) = 13.
    if (char_width <= 0)
        return 1;
    return static_cast<uint32_t>(std::max(1.0, std::floor((right - left) / char_width)));
}

std::vector<Rect> hunk_button_rects(const Rect& row, double right, std::span<const double> widths,
                                    double spacing) {
    std::vector<Rect> rects;
    for (const double width : widths) {
        // Each button is inset 2 pixels from the row's top and bottom, and the next one ends
        // `spacing` to the left of this one.
        rects.push_back(Rect::from_edges(right - width, row.top() + 2, right, row.bottom() - 2));
        right -= width + spacing;
    }
    return rects;
}

UnitRange visible_units(const RowMap& map, double scroll, double line_height, double height) {
    if (line_height <= 0 || map.units() == 0)
        return {};
    // Scroll 95 with 20-pixel lines and height 100 gives rows 4 up to 10, exclusive. These map to
    // the units holding rows 4 and 9, and `last` becomes one past the latter, capped at units().
    const auto first_row = static_cast<uint64_t>(std::max(0.0, std::floor(scroll / line_height)));
    const auto end_row =
        static_cast<uint64_t>(std::max(0.0, std::ceil((scroll + height) / line_height)));
    const size_t first = map.unit_at(first_row);
    size_t last = map.unit_at(end_row > 0 ? end_row - 1 : 0);
    last = last < map.units() ? last + 1 : map.units();
    // The max keeps last no smaller than first, so the range is never inverted.
    return {first, std::max(first, last)};
}

double diff_content_height(uint64_t rows, double line_height) {
    return static_cast<double>(rows) * line_height + bottom_margin;
}

double max_diff_scroll(uint64_t rows, double line_height, double bar_height,
                       double viewport_height) {
    // The file bar's height is added to the content before the viewport is subtracted, so the bar
    // counts as scrollable height.
    return orvo_ui::scrolling::limit(diff_content_height(rows, line_height) + bar_height,
                                     viewport_height);
}

} // namespace git_client::ui
