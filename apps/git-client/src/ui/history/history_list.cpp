#include "ui/history/history_list.hpp"

#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/scroll_bar.hpp"
#include "orvo_ui/widgets/surface.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "ui/history/history_graph.hpp"
#include "ui/history/history_layout.hpp"
#include "ui/history/history_row.hpp"

#include <algorithm>

namespace git_client::ui {
namespace {

constexpr double selection_lift = 0.72;
constexpr double selection_bar_width = 3;

void record_rows(const orvo_ui::Rect& list, const CommitListView& view,
                 const CommitListMetrics& metrics, HistoryMemory& memory) {
    memory.list = list;
    record_list_metrics(metrics, memory);
    memory.rows.clear();
    memory.rows.reserve(view.commits.size());
    for (size_t i = 0; i < view.commits.size(); ++i)
        memory.rows.push_back(commit_row_rect(list, view.scroll, metrics, i));
}

uint64_t lane_of(const CommitListView& view, size_t row) {
    return row < view.graph.lanes.size() ? view.graph.lanes[row] : view.commits[row].lane;
}

// The lanes that the rows in view and the lines through them reach. The column is only as wide as
// what shows: a long history is many lanes wide somewhere, and a stretch with one line of work
// would otherwise give its text's room to lanes that are not on screen. A curve counts the ends
// it has in view; its far end's lane is reached off screen.
uint64_t lanes_in_view(const CommitListView& view, RowRange rows, const NodeSpan& span) {
    uint64_t widest = 0;
    for (size_t i = rows.first; i < rows.end; ++i)
        widest = std::max(widest, lane_of(view, i));
    const auto in_view = [&](uint64_t row) {
        return static_cast<double>(row) >= span.first && static_cast<double>(row) <= span.last;
    };
    for (const GraphEdge& edge : view.graph.edges) {
        if (!span.meets(edge))
            continue;
        if (edge.from_lane == edge.to_lane || in_view(edge.from_row))
            widest = std::max(widest, edge.from_lane);
        if (in_view(edge.to_row))
            widest = std::max(widest, edge.to_lane);
    }
    return widest + 1;
}

// The selection and the row separators sit under the graph, so that edges run through them
// unbroken.
void paint_under_graph(const PaintContext& paint, const CommitListView& view, RowRange rows,
                       const CommitListMetrics& metrics, const HistoryMemory& memory) {
    if (view.selected >= rows.first && view.selected < rows.end) {
        const orvo_ui::Rect row = memory.rows[view.selected];
        paint.scene.fill_rect(row, paint.theme.lift(selection_lift));
        paint.scene.fill_rect({row.x, row.y, selection_bar_width, row.h}, paint.theme.accent);
    }
    // The list lies on the window background, which a lift of the surface can match.
    const orvo_ui::Color separator = orvo_ui::surface::edge_on(paint.theme, paint.theme.background);
    for (size_t i = rows.first; i < rows.end; ++i) {
        const Segment line = row_separator(memory.rows[i], metrics);
        paint.scene.stroke_line(line.from, line.to, 1, separator);
    }
}

void paint_graph(const PaintContext& paint, const orvo_ui::Rect& list, const CommitListView& view,
                 RowRange rows, const CommitListMetrics& metrics, const GraphColumn& column) {
    paint.scene.push_clip(
        orvo_ui::Rect::from_edges(list.left(), list.top(), column.clip_right, list.bottom()));
    paint_graph_edges(paint.scene, paint.theme, column, list, view.scroll, metrics,
                      view.graph.edges, view.commits);
    for (size_t i = rows.first; i < rows.end; ++i) {
        const uint64_t lane = lane_of(view, i);
        const double y =
            commit_node_y(list, view.scroll, metrics, i, row_has_chips(view.commits, i));
        paint_commit_node(paint.scene, paint.theme, {column.lane_x(lane), y}, lane,
                          view.commits[i].parents.size() >= 2);
    }
    paint.scene.pop_clip();
}

} // namespace

void paint_commit_list(const PaintContext& paint, const orvo_ui::Rect& list,
                       const CommitListView& view, HistoryMemory& memory) {
    const CommitListFonts fonts = measure_commit_list_fonts(paint.text, paint.theme);
    const CommitListMetrics metrics = commit_list_metrics(fonts);
    record_rows(list, view, metrics, memory);

    paint.scene.fill_rect(list, paint.theme.background);
    paint.scene.push_clip(list);
    const RowRange rows = visible_rows(list, view.scroll, metrics, view.commits.size());

    paint_under_graph(paint, view, rows, metrics, memory);
    const GraphColumn column =
        graph_column(list, lanes_in_view(view, rows, node_span(list, view.scroll, metrics)));
    paint_graph(paint, list, view, rows, metrics, column);
    for (size_t i = rows.first; i < rows.end; ++i)
        paint_commit_row_texts(paint, memory.rows[i], column.text_left(), metrics, fonts,
                               view.commits[i]);
    orvo_ui::scrolling::paint_bar(paint.scene, paint.theme, list, view.scroll,
                                  history_content_height(metrics.pitch(), view.commits.size()),
                                  list.h);
    paint.scene.pop_clip();
}

void record_list_metrics(const CommitListMetrics& metrics, HistoryMemory& memory) {
    memory.row_pitch = metrics.pitch();
    memory.row_height = metrics.row_height;
}

std::optional<size_t> commit_row_at(const HistoryMemory& memory, orvo_ui::Point at) {
    if (!memory.list.contains(at))
        return std::nullopt;
    const auto hit = std::ranges::find_if(
        memory.rows, [&](const orvo_ui::Rect& row) { return row.contains(at); });
    if (hit == memory.rows.end())
        return std::nullopt;
    return static_cast<size_t>(hit - memory.rows.begin());
}

} // namespace git_client::ui
