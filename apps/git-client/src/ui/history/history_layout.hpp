// Geometry of the commit list: row metrics, the graph column, row and edge positions and the
// placement of decoration chips. Pure arithmetic, so tests check it without pixels.
#pragma once

#include "orvo_ui/base/geometry.hpp"
#include "repo/model.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

    [[nodiscard]] double pitch() const { return row_height + row_gap; }
};

[[nodiscard]] CommitListFonts measure_commit_list_fonts(orvo_ui::TextRenderer& text,
                                                        const orvo_ui::Theme& theme);
[[nodiscard]] CommitListMetrics commit_list_metrics(const CommitListFonts& fonts);

// The graph column holds at least one lane; text starts a little after it.
[[nodiscard]] double graph_column_width(uint64_t lanes);
[[nodiscard]] double text_left(const orvo_ui::Rect& list, uint64_t lanes);
[[nodiscard]] double lane_x(const orvo_ui::Rect& list, uint64_t lane);

// Inline: the frame records the rectangle of every row of the window.
[[nodiscard]] inline orvo_ui::Rect commit_row_rect(const orvo_ui::Rect& list, double scroll,
                                                   const CommitListMetrics& metrics, size_t row) {
    return {list.x, list.y - scroll + static_cast<double>(row) * metrics.pitch(), list.w,
            metrics.row_height};
}
[[nodiscard]] double commit_row_centre_y(const orvo_ui::Rect& list, double scroll,
                                         const CommitListMetrics& metrics, size_t row);

// Rows [first, end) that overlap the list rectangle.
struct RowRange {
    size_t first = 0;
    size_t end = 0;
    bool operator==(const RowRange&) const = default;
};
[[nodiscard]] RowRange visible_rows(const orvo_ui::Rect& list, double scroll,
                                    const CommitListMetrics& metrics, size_t count);

[[nodiscard]] double max_history_scroll(double row_pitch, size_t count, double visible_height);

// One graph edge as drawn: a straight segment when both ends share a column, otherwise a cubic
// whose control points sit on each end's column halfway between the rows.
struct EdgeCurve {
    orvo_ui::Point from;
    orvo_ui::Point control_1;
    orvo_ui::Point control_2;
    orvo_ui::Point to;
    bool straight = false;
};
[[nodiscard]] EdgeCurve edge_curve(const orvo_ui::Rect& list, double scroll,
                                   const CommitListMetrics& metrics, const GraphEdge& edge);

// The rows whose centres lie inside the list, as fractional row numbers. An edge runs from
// centre to centre, so it meets the list exactly when its rows reach into this span; the test
// is cheap enough for every edge of a full window.
struct CentreSpan {
    double first = 0;
    double last = -1;

    [[nodiscard]] bool meets(const GraphEdge& edge) const {
        const auto [top, bottom] = std::minmax(edge.from_row, edge.to_row);
        return static_cast<double>(bottom) >= first && static_cast<double>(top) <= last;
    }
};
[[nodiscard]] CentreSpan centre_span(const orvo_ui::Rect& list, double scroll,
                                     const CommitListMetrics& metrics);

// Where the texts of one commit row go.
struct CommitRowLayout {
    double text_left = 0;
    double chip_top = 0;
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
                                                double short_id_width);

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
// Chips run from `left` and must end by `limit`: a chip that does not fit is left out with all
// after it, except the first, which shrinks to the room there is.
[[nodiscard]] std::vector<ChipSlot> place_chips(std::span<const double> widths, double left,
                                                double limit);

} // namespace git_client::ui
