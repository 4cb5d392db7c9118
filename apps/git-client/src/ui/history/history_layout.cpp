#include "ui/history/history_layout.hpp"

#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "ui/frame/label_pill.hpp"

#include <algorithm>
#include <cmath>

namespace git_client::ui {
namespace {

constexpr double lane_step = 18;
constexpr double graph_inset = 16;   // before the first lane
constexpr double graph_trailing = 8; // after the last lane
constexpr double text_gap = 6;       // between the graph column and the texts
constexpr double min_row_height = 68;
constexpr double chip_top_offset = 9;
constexpr double plain_summary_offset = 10; // summary top in a row without chips
constexpr double chip_summary_gap = 3;
constexpr double summary_author_gap = 2;
constexpr double short_id_top_offset = 10;
constexpr double short_id_right_inset = 14;
constexpr double short_id_gap = 8; // between the short id and what runs towards it
constexpr double min_text_room = 12;
constexpr double separator_inset = 8;
constexpr double chip_advance_gap = 6;
constexpr double min_elided_chip = 24; // room for the padding and an ellipsis

double line_height(orvo_ui::TextRenderer& text, double size, uint8_t weight) {
    return text.measure_weighted("Ag", size, weight).height;
}

} // namespace

CommitListFonts measure_commit_list_fonts(orvo_ui::TextRenderer& text,
                                          const orvo_ui::Theme& theme) {
    return {line_height(text, 12, 1), line_height(text, 13, 1), line_height(text, 12, 0),
            theme.small_padding};
}

CommitListMetrics commit_list_metrics(const CommitListFonts& fonts) {
    const double chip = pill_height(fonts.chip_line, 12);
    const double row = std::max(chip_top_offset + chip + chip_summary_gap + fonts.summary_line +
                                    summary_author_gap + fonts.author_line + fonts.small_padding,
                                min_row_height);
    return {chip, row, fonts.small_padding};
}

double graph_column_width(uint64_t lanes) {
    return static_cast<double>(std::max<uint64_t>(lanes, 1)) * lane_step + graph_inset +
           graph_trailing;
}

double text_left(const orvo_ui::Rect& list, uint64_t lanes) {
    return list.x + graph_column_width(lanes) + text_gap;
}

double lane_x(const orvo_ui::Rect& list, uint64_t lane) {
    return list.x + graph_inset + lane_step / 2 + lane_step * static_cast<double>(lane);
}

double commit_row_centre_y(const orvo_ui::Rect& list, double scroll,
                           const CommitListMetrics& metrics, size_t row) {
    return commit_row_rect(list, scroll, metrics, row).centre().y;
}

RowRange visible_rows(const orvo_ui::Rect& list, double scroll, const CommitListMetrics& metrics,
                      size_t count) {
    if (count == 0 || list.empty() || metrics.pitch() <= 0)
        return {};
    // Row i spans [i·pitch − scroll, i·pitch − scroll + height) relative to the list top.
    const double first = std::floor((scroll - metrics.row_height) / metrics.pitch()) + 1;
    const double end = std::ceil((scroll + list.h) / metrics.pitch());
    const auto clamp = [&](double v) {
        return static_cast<size_t>(std::clamp(v, 0.0, static_cast<double>(count)));
    };
    return {clamp(first), std::max(clamp(first), clamp(end))};
}

double max_history_scroll(double row_pitch, size_t count, double visible_height) {
    return std::max(0.0, row_pitch * static_cast<double>(count) + 8 - visible_height);
}

EdgeCurve edge_curve(const orvo_ui::Rect& list, double scroll, const CommitListMetrics& metrics,
                     const GraphEdge& edge) {
    const orvo_ui::Point from{lane_x(list, edge.from_lane),
                              commit_row_centre_y(list, scroll, metrics, edge.from_row)};
    const orvo_ui::Point to{lane_x(list, edge.to_lane),
                            commit_row_centre_y(list, scroll, metrics, edge.to_row)};
    const double mid_y = (from.y + to.y) / 2;
    return {from, {from.x, mid_y}, {to.x, mid_y}, to, std::abs(from.x - to.x) < 0.5};
}

CentreSpan centre_span(const orvo_ui::Rect& list, double scroll, const CommitListMetrics& metrics) {
    if (metrics.pitch() <= 0)
        return {};
    // Row r's centre sits r·pitch + height/2 − scroll below the list top.
    const double offset = scroll - metrics.row_height / 2;
    return {offset / metrics.pitch(), (offset + list.h) / metrics.pitch()};
}

CommitRowLayout commit_row_layout(const orvo_ui::Rect& row, double text_start,
                                  const CommitListMetrics& metrics, const CommitListFonts& fonts,
                                  bool has_chips, double short_id_width) {
    CommitRowLayout layout;
    layout.text_left = text_start;
    layout.chip_top = row.y + chip_top_offset;
    layout.short_id = {row.right() - short_id_right_inset - short_id_width,
                       row.y + short_id_top_offset};
    layout.chip_limit = layout.short_id.x - short_id_gap;
    const double summary_top = has_chips ? layout.chip_top + metrics.chip_height + chip_summary_gap
                                         : row.y + plain_summary_offset;
    layout.summary = {text_start, summary_top};
    layout.summary_width = std::max(layout.chip_limit - text_start, min_text_room);
    layout.author = {text_start, summary_top + fonts.summary_line + summary_author_gap};
    layout.text_right = row.right() - short_id_right_inset;
    return layout;
}

Segment row_separator(const orvo_ui::Rect& row, const CommitListMetrics& metrics) {
    const double y = std::floor(row.bottom() + metrics.row_gap / 2) + 0.5;
    return {{row.x + separator_inset, y}, {row.right() - separator_inset, y}};
}

std::vector<ChipSlot> place_chips(std::span<const double> widths, double left, double limit) {
    std::vector<ChipSlot> slots;
    double x = left;
    for (size_t i = 0; i < widths.size(); ++i) {
        if (x + widths[i] <= limit) {
            slots.push_back({i, x, widths[i], false});
            x += widths[i] + chip_advance_gap;
            continue;
        }
        if (i == 0 && limit - x >= min_elided_chip)
            slots.push_back({0, x, limit - x, true});
        break;
    }
    return slots;
}

} // namespace git_client::ui
