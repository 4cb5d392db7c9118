// The History screen as the frame calls it: the application's state in, the list's hit rows
// kept in the frame memory.
#include "app/git_client_app.hpp"
#include "orvo_ui/widgets/scroll_bar.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/panes.hpp"
#include "ui/history/commit_detail.hpp"
#include "ui/history/history_layout.hpp"
#include "ui/history/history_list.hpp"

#include <algorithm>

namespace git_client::ui {
namespace {

// The list and the detail both run from below the header to the window's bottom.
double history_viewport(const GitClientApp& app) {
    return app.bounds().h - app.frame().header_height;
}

} // namespace

void draw_commit_list(GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& list) {
    paint_commit_list(
        paint, list,
        {app.snapshot().history, app.graph(), app.scroll().history, app.selected_commit()},
        app.frame().history);
}

void draw_commit_detail(GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& area) {
    // The frame paints the detail first and the list after it only while the list shows, so a
    // hidden list must not keep the rows of an earlier frame.
    HistoryMemory& memory = app.frame().history;
    memory.list = {};
    memory.rows.clear();
    // The arrow keys keep the selection in view of the list while it is hidden too.
    record_list_metrics(commit_list_metrics(measure_commit_list_fonts(paint.text, paint.theme)),
                        memory);

    const auto& history = app.snapshot().history;
    const size_t selected = app.selected_commit();
    memory.detail_content = paint_commit_detail(
        paint, area, selected < history.size() ? &history[selected] : nullptr, app.scroll().detail);
}

bool history_list_click(GitClientApp& app, orvo_ui::Point at) {
    const std::optional<size_t> row = commit_row_at(app.frame().history, at);
    if (!row)
        return false;
    app.select_commit(*row);
    return true;
}

bool history_click(GitClientApp& app, orvo_ui::Point at) {
    return history_list_click(app, at);
}

void move_commit_selection(GitClientApp& app, int step) {
    const size_t count = app.snapshot().history.size();
    if (count == 0)
        return;
    const auto current = static_cast<long long>(std::min(app.selected_commit(), count - 1));
    const long long last = static_cast<long long>(count) - 1;
    const auto row = static_cast<size_t>(std::clamp(current + step, 0LL, last));
    app.select_commit(row);

    const HistoryMemory& memory = app.frame().history;
    if (memory.row_pitch <= 0)
        return;
    const double top = memory.row_pitch * static_cast<double>(row);
    app.scroll().history = orvo_ui::scrolling::reveal(
        app.scroll().history, top, top + memory.row_height, history_viewport(app));
}

double history_scroll_limit(const GitClientApp& app, double height) {
    return max_history_scroll(app.frame().history.row_pitch, app.snapshot().history.size(), height);
}

double detail_scroll_limit(const GitClientApp& app, double height) {
    return orvo_ui::scrolling::limit(app.frame().history.detail_content, height);
}

} // namespace git_client::ui
