// Geometry of the commit list: row metrics, the graph column, row and edge positions and the
// placement of decoration chips. Pure arithmetic, so tests check it without pixels.
#pragma once

#include "orvo_ui/base/geometry.hpp"
#include "repo/model.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace orvo_ui {
class TextRenderer;
struct Theme;
} // namespace orvo_ui

namespace git_client::ui {

// Line heights the rows are built from, and the theme's small padding.
struct CommitListFonts {
    double chip_line = 0;    // size 12, weight 1
    double summary_line = 0; // size 13, weight 1
    double author_line = 0;  // size 12
    double small_padding = 0;
};

struct CommitListMetrics {
    double chip_height = 0;
    double row_height = 0;
    double row_gap = 0;
    double summary_line = 0;
    // The summary's top below the row's top, with and without a chips line above it: each row
    // centres the lines it has.
    double summary_top_with_chips = 0;
    double summary_top_plain = 0;

    [[nodiscard]] double pitch() const { return row_height + row_gap; }
    [[nodiscard]] double summary_top(bool has_chips) const {
        return has_chips ? summary_top_with_chips : summary_top_plain;
    }
    // The commit's node sits on its summary line.
    [[nodiscard]] double node_offset(bool has_chips) const {
        return summary_top(has_chips) + summary_line / 2;
    }
};

[[nodiscard]] CommitListFonts measure_commit_list_fonts(orvo_ui::TextRenderer& text,
                                                        const orvo_ui::Theme& theme);
[[nodiscard]] CommitListMetrics commit_list_metrics(const CommitListFonts& fonts);

// The graph column takes what its lanes need up to a share of the list (never less than one
// lane), so that the texts keep their room however wide a history gets. Past the share the lanes
// first move closer together, down to a step where nodes still clear the neighbouring lines; the
// lanes beyond what then fits are clipped.
struct GraphColumn {
    double left = 0;
    double step = 0;          // between neighbouring lane centres
    uint64_t shown_lanes = 1; // lanes [0, shown_lanes) are whole
    double width = 0;         // from the list's left edge to the column's end
    double clip_right = 0;    // graph strokes end here, before the first clipped lane

    [[nodiscard]] double lane_x(uint64_t lane) const;
    [[nodiscard]] double text_left() const;
};
[[nodiscard]] GraphColumn graph_column(const orvo_ui::Rect& list, uint64_t lanes);

// Inline: the frame records the rectangle of every row of the window.
[[nodiscard]] inline orvo_ui::Rect commit_row_rect(const orvo_ui::Rect& list, double scroll,
                                                   const CommitListMetrics& metrics, size_t row) {
    return {list.x, list.y - scroll + static_cast<double>(row) * metrics.pitch(), list.w,
            metrics.row_height};
}
// The one place that decides where a commit's node is: the node and the edges ending at it meet.
[[nodiscard]] double commit_node_y(const orvo_ui::Rect& list, double scroll,
                                   const CommitListMetrics& metrics, size_t row, bool has_chips);
[[nodiscard]] bool row_has_chips(std::span<const CommitSummary> commits, size_t row);

// Rows [first, end) that overlap the list rectangle.
struct RowRange {
    size_t first = 0;
    size_t end = 0;
    bool operator==(const RowRange&) const = default;
};
[[nodiscard]] RowRange visible_rows(const orvo_ui::Rect& list, double scroll,
                                    const CommitListMetrics& metrics, size_t count);

// The rows' height with a little room below the last one, and the offset's limit for it.
[[nodiscard]] double history_content_height(double row_pitch, size_t count);
[[nodiscard]] double max_history_scroll(double row_pitch, size_t count, double visible_height);

// One graph edge as drawn from node to node: a straight segment when both ends share a column,
// otherwise a cubic whose control points sit on each end's column halfway between the rows.
struct EdgeCurve {
    orvo_ui::Point from;
    orvo_ui::Point control_1;
    orvo_ui::Point control_2;
    orvo_ui::Point to;
    bool straight = false;
};
[[nodiscard]] EdgeCurve edge_curve(const GraphColumn& column, const orvo_ui::Rect& list,
                                   double scroll, const CommitListMetrics& metrics,
                                   const GraphEdge& edge, std::span<const CommitSummary> commits);

// The rows whose nodes may lie inside the list, as fractional row numbers. An edge runs from
// node to node, so it can meet the list only when its rows reach into this span; the test is
// cheap enough for every edge of a full window, and errs towards drawing.
struct NodeSpan {
    double first = 0;
    double last = -1;

    [[nodiscard]] bool meets(const GraphEdge& edge) const {
        const auto [top, bottom] = std::minmax(edge.from_row, edge.to_row);
        return static_cast<double>(bottom) >= first && static_cast<double>(top) <= last;
    }
};
[[nodiscard]] NodeSpan node_span(const orvo_ui::Rect& list, double scroll,
                                 const CommitListMetrics& metrics);

// Where the texts of one commit row go. The short id shares the first line: the chips' line
// when the row has chips, otherwise the summary's.
struct CommitRowLayout {
    double text_left = 0;
    double chip_top = 0;     // only meaningful with chips
    orvo_ui::Point short_id; // top-left of the right-aligned short id
    double chip_limit = 0;   // decoration chips end here, before the short id
    orvo_ui::Point summary;
    double summary_width = 0;
    orvo_ui::Point author;
    double text_right = 0; // where the author line must end
};
[[nodiscard]] CommitRowLayout commit_row_layout(const orvo_ui::Rect& row, double text_start,
                                                const CommitListMetrics& metrics,
                                                const CommitListFonts& fonts, bool has_chips,
                                                orvo_ui::Size short_id);

// The one-pixel separator halfway into the gap below a row, inset from both sides and placed
// on the pixel grid.
struct Segment {
    orvo_ui::Point from;
    orvo_ui::Point to;
};
[[nodiscard]] Segment row_separator(const orvo_ui::Rect& row, const CommitListMetrics& metrics);

// A decoration chip that is drawn: which one, where, how wide, and whether its text must be
// elided to that width.
struct ChipSlot {
    size_t index = 0;
    double x = 0;
    double width = 0;
    bool elided = false;
    bool operator==(const ChipSlot&) const = default;
};
// The "+N" chip that stands for the chips left out.
struct MoreChip {
    size_t hidden = 0;
    double x = 0;
    double width = 0;
    bool operator==(const MoreChip&) const = default;
};
struct ChipPlacement {
    std::vector<ChipSlot> chips;
    std::optional<MoreChip> more;
    bool operator==(const ChipPlacement&) const = default;
};
// Chips run from `left` and must end by `limit`. When not all fit, as many as fit come first
// and a "+N" chip (`more_width(N)` wide) counts the rest; when not even the first fits beside
// it, the first shrinks to the room left, and when that room is too small only "+N" remains.
[[nodiscard]] ChipPlacement place_chips(std::span<const double> widths, double left, double limit,
                                        const std::function<double(size_t)>& more_width);

} // namespace git_client::ui
