#include "ui/history/history_list.hpp"

#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "ui/history/history_graph.hpp"
#include "ui/history/history_layout.hpp"
#include "ui/history/history_row.hpp"

#include <algorithm>

namespace git_client::ui {
namespace {

constexpr double selection_lift = 0.72;
constexpr double selection_bar_width = 3;
constexpr double separator_lift = 0.35;

void record_rows(const orvo_ui::Rect& list, const CommitListView& view,
                 const CommitListMetrics& metrics, HistoryMemory& memory) {
    memory.list = list;
    memory.row_pitch = metrics.pitch();
    memory.rows.clear();
    memory.rows.reserve(view.commits.size());
    for (size_t i = 0; i < view.commits.size(); ++i)
        memory.rows.push_back(commit_row_rect(list, view.scroll, metrics, i));
}

uint64_t lane_of(const CommitListView& view, size_t row) {
    return row < view.graph.lanes.size() ? view.graph.lanes[row] : view.commits[row].lane;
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
    for (size_t i = rows.first; i < rows.end; ++i) {
        const Segment line = row_separator(memory.rows[i], metrics);
        paint.scene.stroke_line(line.from, line.to, 1, paint.theme.lift(separator_lift));
    }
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
    paint_graph_edges(paint.scene, paint.theme, list, view.scroll, metrics, view.graph.edges);

    const double text_start = text_left(list, view.graph.width);
    for (size_t i = rows.first; i < rows.end; ++i) {
        const orvo_ui::Rect row = memory.rows[i];
        const CommitSummary& commit = view.commits[i];
        const uint64_t lane = lane_of(view, i);
        paint_commit_node(paint.scene, paint.theme, {lane_x(list, lane), row.centre().y}, lane,
                          commit.parents.size() >= 2);
        paint_commit_row_texts(paint, row, text_start, metrics, fonts, commit);
    }
    paint.scene.pop_clip();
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
