/*
 * Computes the commit list's geometry. Measured line heights become row metrics. Each frame, these
 * metrics with the scroll offset give the graph column, row rectangles, node positions, edge
 * curves and chip placement. Only measure_commit_list_fonts uses the text renderer; everything
 * else is arithmetic on those values.
 */
#include "ui/history/history_layout.hpp"

#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/widgets/scroll_bar.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "ui/frame/label_pill.hpp"

#include <algorithm>
#include <cmath>

namespace git_client::ui {
namespace {

constexpr double lane_step = 18;
constexpr double least_lane_step = 8; // a merge ring still clears the next lane's line
constexpr double graph_share = 0.4;   // of the list's width, at most
constexpr double graph_inset = 16;    // before the first lane
constexpr double graph_trailing = 8;  // after the last lane
constexpr double edge_half_width = 1;
constexpr double text_gap = 6; // between the graph column and the texts
constexpr double min_row_height = 68;
constexpr double chip_top_offset = 9;
constexpr double chip_summary_gap = 3;
constexpr double summary_author_gap = 2;
constexpr double short_id_right_inset = 14;
constexpr double short_id_gap = 8; // between the short id and what runs towards it
constexpr double min_text_room = 12;
constexpr double separator_inset = 8;
constexpr double chip_advance_gap = 6;
constexpr double min_elided_chip = 24; // room for the padding and an ellipsis
constexpr double history_bottom_room = 8;

double line_height(orvo_ui::TextRenderer& text, double size, uint8_t weight) {
    // Measuring a capital and a descender gives the full line height of a style.
    return text.measure_weighted("Ag", size, weight).height;
}

} // namespace

CommitListFonts measure_commit_list_fonts(orvo_ui::TextRenderer& text,
                                          const orvo_ui::Theme& theme) {
    // The values follow the field order of CommitListFonts: chip line, summary line, author line,
    // small padding.
    return {line_height(text, 12, 1), line_height(text, 13, 1), line_height(text, 12, 0),
            theme.small_padding};
}

CommitListMetrics commit_list_metrics(const CommitListFonts& fonts) {
    const double chip = pill_height(fonts.chip_line, 12);
    const double plain_block = fonts.summary_line + summary_author_gap + fonts.author_line;
    const double chips_block = chip + chip_summary_gap + plain_block;
    // Worked example: a chip of 20, summary 17 and author 15 give a plain block of 34 and a chips
    // block of 57. The row is then max(9 + 57 + padding 4, 68) = 70.
    const double row =
        std::max(chip_top_offset + chips_block + fonts.small_padding, min_row_height);
    // Each summary top centres its block in the row. With the numbers above, chips give round(6.5)
    // + 23 = 30, and a plain row gives round(18) = 18.
    return {chip,
            row,
            fonts.small_padding,
            fonts.summary_line,
            std::round((row - chips_block) / 2) + chip + chip_summary_gap,
            std::round((row - plain_block) / 2)};
}

double GraphColumn::lane_x(uint64_t lane) const {
    // Lane centres start after the inset plus half a step. With step 18 and left 0, lane 0 sits at
    // 25 and lane 1 at 43.
    return left + graph_inset + step / 2 + step * static_cast<double>(lane);
}

double GraphColumn::text_left() const {
    return left + width + text_gap;
}

GraphColumn graph_column(const orvo_ui::Rect& list, uint64_t lanes) {
    const uint64_t needed = std::max<uint64_t>(lanes, 1);
    const double frame = graph_inset + graph_trailing;
    // The room is 40% of the list's width, but never less than one full step, minus the inset and
    // trailing space. A 300-wide list gives max(120, 42) - 24 = 96.
    const double room = std::max(graph_share * list.w, lane_step + frame) - frame;
    GraphColumn column;
    column.left = list.x;
    column.step =
        std::clamp(std::floor(room / static_cast<double>(needed)), least_lane_step, lane_step);
    // This counts how many lanes fit at that step, kept between 1 and the lanes needed. Twenty
    // lanes at step 8 show 12.
    column.shown_lanes = std::clamp<uint64_t>(static_cast<uint64_t>(room / column.step), 1, needed);
    column.width = column.step * static_cast<double>(column.shown_lanes) + frame;
    // When lanes are cut, strokes stop one half edge width before the first hidden lane's centre,
    // so its line never shows. With step 8 and 12 lanes shown, lane 12 sits at 116 and the clip
    // ends at 115.
    column.clip_right = column.shown_lanes < needed
                            ? column.lane_x(column.shown_lanes - 1) + column.step - edge_half_width
                            : list.right();
    return column;
}

double commit_node_y(const orvo_ui::Rect& list, double scroll, const CommitListMetrics& metrics,
                     size_t row, bool has_chips) {
    return commit_row_rect(list, scroll, metrics, row).y + metrics.node_offset(has_chips);
}

bool row_has_chips(std::span<const CommitSummary> commits, size_t row) {
    // Rows past the end of the commits count as rows without chips.
    return row < commits.size() && !commits[row].refs.empty();
}

RowRange visible_rows(const orvo_ui::Rect& list, double scroll, const CommitListMetrics& metrics,
                      size_t count) {
    // An empty list yields the empty range.
    if (list.empty())
        return {};
    const orvo_ui::scrolling::RowSpan rows = orvo_ui::scrolling::rows_in_view(
        count, metrics.pitch(), metrics.row_height, scroll, list.h);
    return {rows.first, rows.end};
}

double history_content_height(double row_pitch, size_t count) {
    // Adds 8 of room below the last row.
    return row_pitch * static_cast<double>(count) + history_bottom_room;
}

double max_history_scroll(double row_pitch, size_t count, double visible_height) {
    // A non-positive pitch gives a scroll limit of 0.
    if (row_pitch <= 0)
        return 0;
    return orvo_ui::scrolling::limit(history_content_height(row_pitch, count), visible_height);
}

EdgeCurve edge_curve(const GraphColumn& column, const orvo_ui::Rect& list, double scroll,
                     const CommitListMetrics& metrics, const GraphEdge& edge,
                     std::span<const CommitSummary> commits) {
    const auto node = [&](uint64_t row, uint64_t lane) {
        return orvo_ui::Point{column.lane_x(lane), commit_node_y(list, scroll, metrics, row,
                                                                 row_has_chips(commits, row))};
    };
    const orvo_ui::Point from = node(edge.from_row, edge.from_lane);
    const orvo_ui::Point to = node(edge.to_row, edge.to_lane);
    const double mid_y = (from.y + to.y) / 2;
    // Both control points sit at the middle height, each on its own end's x, which gives an
    // S-shaped curve. Ends less than half a pixel apart are drawn straight.
    return {from, {from.x, mid_y}, {to.x, mid_y}, to, std::abs(from.x - to.x) < 0.5};
}

NodeSpan node_span(const orvo_ui::Rect& list, double scroll, const CommitListMetrics& metrics) {
    // A non-positive pitch returns first 0 and last -1, a span that no edge meets.
    if (metrics.pitch() <= 0)
        return {};
    // Row r's node sits r·pitch + offset − scroll below the list top, the offset depending on
    // whether the row has chips.
    const double plain = metrics.node_offset(false);
    const double chips = metrics.node_offset(true);
    const double low = std::min(plain, chips);
    const double high = std::max(plain, chips);
    // The top bound subtracts the larger node offset and the bottom bound the smaller, so both
    // kinds of row are covered. Example: pitch 80, offsets 35 and 47, scroll 400 and height 300
    // give rows 4.41 to 8.31.
    return {(scroll - high) / metrics.pitch(), (scroll + list.h - low) / metrics.pitch()};
}

CommitRowLayout commit_row_layout(const orvo_ui::Rect& row, double text_start,
                                  const CommitListMetrics& metrics, const CommitListFonts& fonts,
                                  bool has_chips, orvo_ui::Size short_id) {
    CommitRowLayout layout;
    layout.text_left = text_start;
    layout.text_right = row.right() - short_id_right_inset;
    const double summary_top = row.y + metrics.summary_top(has_chips);
    // The chip top is computed even for rows without chips, where it goes unused.
    layout.chip_top = summary_top - chip_summary_gap - metrics.chip_height;
    const double first_top = has_chips ? layout.chip_top : summary_top;
    const double first_line = has_chips ? metrics.chip_height : fonts.summary_line;
    // The short id is right-aligned at text_right and centred vertically on the first line.
    layout.short_id = {layout.text_right - short_id.width,
                       first_top + (first_line - short_id.height) / 2};
    layout.chip_limit = layout.short_id.x - short_id_gap;
    layout.summary = {text_start, summary_top};
    // With chips, the summary has its own line below the short id and may run to text_right.
    // Without chips, it stops before the short id. Either way it keeps at least 12 of room.
    const double summary_end = has_chips ? layout.text_right : layout.chip_limit;
    layout.summary_width = std::max(summary_end - text_start, min_text_room);
    layout.author = {text_start, summary_top + fonts.summary_line + summary_author_gap};
    return layout;
}

Segment row_separator(const orvo_ui::Rect& row, const CommitListMetrics& metrics) {
    // Flooring and adding 0.5 puts the one-pixel line on a pixel centre. A bottom of 70 with a gap
    // of 4 gives 72.5.
    const double y = std::floor(row.bottom() + metrics.row_gap / 2) + 0.5;
    return {{row.x + separator_inset, y}, {row.right() - separator_inset, y}};
}

ChipPlacement place_chips(std::span<const double> widths, double left, double limit,
                          const std::function<double(size_t)>& more_width) {
    ChipPlacement placement;
    const size_t count = widths.size();
    // starts[i]: where chip i begins when all before it are shown.
    std::vector<double> starts(count + 1, left);
    for (size_t i = 0; i < count; ++i)
        starts[i + 1] = starts[i] + widths[i] + chip_advance_gap;
    const auto show_first = [&](size_t shown) {
        for (size_t i = 0; i < shown; ++i)
            placement.chips.push_back({i, starts[i], widths[i], false});
    };
    if (count == 0)
        return placement;
    // Example: widths 40 and 50 from 0 give starts 0, 46 and 102, so the chips end at 96.
    if (starts[count] - chip_advance_gap <= limit) {
        show_first(count);
        return placement;
    }
    // Hides as few chips as possible, one more at a time. The "+N" chip starts at starts[shown],
    // which already includes the gap after the last chip shown. With a single chip the loop does
    // not run.
    for (size_t shown = count - 1; shown >= 1; --shown) {
        const double more = more_width(count - shown);
        if (starts[shown] + more <= limit) {
            show_first(shown);
            placement.more = MoreChip{count - shown, starts[shown], more};
            return placement;
        }
    }
    // Not even the first chip fits whole beside the count of the others.
    const double rest = count > 1 ? more_width(count - 1) + chip_advance_gap : 0;
    const double room = limit - left - rest;
    // The first chip shrinks to all the room left, and is elided, but only if that room is at
    // least 24.
    if (room >= min_elided_chip) {
        placement.chips.push_back({0, left, room, true});
        if (count > 1)
            placement.more =
                MoreChip{count - 1, left + room + chip_advance_gap, rest - chip_advance_gap};
        return placement;
    }
    // As a last resort a lone "+N" chip stands for every chip. If even that does not fit, nothing
    // is placed.
    if (const double all = more_width(count); left + all <= limit)
        placement.more = MoreChip{count, left, all};
    return placement;
}

} // namespace git_client::ui
