// The History screen as the frame calls it: the application's state in, the list's and the
// detail's hit rows kept in the frame memory. The list shows the loaded history, or under a
// filter the commits that match it; the detail shows the selected commit with its changed files,
// or the diff of one of them.
#include "app/git_client_app.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/scroll_bar.hpp"
#include "orvo_ui/widgets/surface.hpp"
#include "ui/diff/diff_layout.hpp"
#include "ui/diff/diff_view.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/panes.hpp"
#include "ui/history/commit_detail.hpp"
#include "ui/history/commit_file_diff.hpp"
#include "ui/history/history_layout.hpp"
#include "ui/history/history_list.hpp"

#include <algorithm>

namespace git_client::ui {
namespace {

constexpr double filter_bar_height = 44;
constexpr double filter_inset = 10;
constexpr size_t none = SIZE_MAX;

// The list and the detail both run from below the header to the window's bottom.
double history_viewport(const GitClientApp& app) {
    return app.bounds().h - app.frame().header_height;
}

// The matching commits, copied again only when the filter or the loaded history changed.
const FilteredList& filtered_list(GitClientApp& app) {
    FilteredList& filtered = app.frame().history.filtered;
    const std::string text(app.history_filter_input().text());
    const size_t loaded = app.snapshot().history.size();
    if (filtered.text == text && filtered.loaded == loaded &&
        filtered.version == app.snapshot_version() && !filtered.commits.empty())
        return filtered;
    filtered.text = text;
    filtered.loaded = loaded;
    filtered.version = app.snapshot_version();
    filtered.commits.clear();
    for (const size_t row : app.shown_commits()) {
        filtered.commits.push_back(app.snapshot().history[row]);
        filtered.commits.back().lane = 0;
    }
    filtered.graph = {std::vector<uint64_t>(filtered.commits.size(), 0), {}, 1};
    return filtered;
}

// The list row of the selected commit; `none` when the filter hides it.
size_t selected_row(const GitClientApp& app) {
    if (!app.history_filtered())
        return app.selected_commit();
    const std::vector<size_t>& shown = app.shown_commits();
    const auto found = std::ranges::find(shown, app.selected_commit());
    return found == shown.end() ? none : static_cast<size_t>(found - shown.begin());
}

// Scrolls the list just far enough to show `row` in a list `viewport` high.
void reveal_row(GitClientApp& app, size_t row, double viewport) {
    const HistoryMemory& memory = app.frame().history;
    if (memory.row_pitch <= 0)
        return;
    const double top = memory.row_pitch * static_cast<double>(row);
    app.scroll().history =
        orvo_ui::scrolling::reveal(app.scroll().history, top, top + memory.row_height, viewport);
}

void draw_filter_bar(GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& bar) {
    orvo_ui::surface::bar(paint.scene, paint.theme, bar, paint.theme.background);
    orvo_ui::TextInput& input = app.history_filter_input();
    input.apply_layout_external(bar.inset(filter_inset, 7));
    input.draw(paint.scene, paint.text, paint.theme);
}

// While a page is read (a second or more on a large history without a commit-graph), a note at
// the list's foot says why the list has not grown yet.
void draw_loading_note(const PaintContext& paint, const orvo_ui::Rect& list) {
    constexpr std::string_view note = "Loading more commits…";
    constexpr double size = 12;
    constexpr double padding = 12;
    const orvo_ui::TextSize extent = paint.text.measure(note, size);
    const orvo_ui::Rect pill{list.x + (list.w - extent.width) / 2 - padding,
                             list.bottom() - extent.height - 2 * padding,
                             extent.width + 2 * padding, extent.height + padding};
    paint.scene.fill_round(pill, pill.h / 2, paint.theme.raised);
    paint.scene.stroke_round(pill, pill.h / 2, 1, paint.theme.border);
    paint.text.draw_text(paint.scene, note, {pill.x + padding, pill.y + padding / 2}, size,
                         paint.theme.secondary_text);
}

// The rows of the list once it is scrolled to its end, when more commits may follow: the next
// page is asked for before the user has to wait at the bottom.
void read_ahead(GitClientApp& app, const orvo_ui::Rect& list) {
    const HistoryMemory& memory = app.frame().history;
    if (app.history_filtered() || memory.row_pitch <= 0)
        return;
    const double content = history_content_height(memory.row_pitch, app.snapshot().history.size());
    if (app.scroll().history + list.h >= content - list.h)
        app.load_more_history();
}

} // namespace

void draw_commit_list(GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& area) {
    const orvo_ui::Rect bar{area.x, area.y, area.w, std::min(filter_bar_height, area.h)};
    draw_filter_bar(app, paint, bar);
    const orvo_ui::Rect list =
        orvo_ui::Rect::from_edges(area.left(), bar.bottom(), area.right(), area.bottom());
    HistoryMemory& memory = app.frame().history;
    // A list narrowed or widened afresh starts at its top, with the selection in view if shown.
    if (const std::string_view text = app.history_filter_input().text();
        memory.drawn_filter != text) {
        memory.drawn_filter = text;
        app.scroll().history = 0;
        if (const size_t row = selected_row(app); row != none)
            reveal_row(app, row, list.h);
    }
    // A reload can leave fewer rows than the offset reached.
    if (memory.row_pitch > 0)
        app.scroll().history = orvo_ui::scrolling::clamp(
            app.scroll().history,
            history_content_height(memory.row_pitch, app.shown_commit_count()), list.h);
    if (app.take_commit_reveal())
        if (const size_t row = selected_row(app); row != none)
            reveal_row(app, row, list.h);
    if (app.history_filtered()) {
        const FilteredList& filtered = filtered_list(app);
        paint_commit_list(
            paint, list,
            {filtered.commits, filtered.graph, app.scroll().history, selected_row(app)}, memory);
        return;
    }
    paint_commit_list(
        paint, list,
        {app.snapshot().history, app.graph(), app.scroll().history, app.selected_commit()}, memory);
    read_ahead(app, list);
    if (app.history_loading())
        draw_loading_note(paint, list);
}

void draw_commit_detail(GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& area) {
    // The frame paints the detail first and the list after it only while the list shows, so a
    // hidden list must not keep the rows of an earlier frame.
    HistoryMemory& memory = app.frame().history;
    memory.list = {};
    memory.rows.clear();
    memory.back_button = {};
    memory.file_rows.clear();
    memory.commit_diff.drawn = nullptr;
    app.history_filter_input().apply_layout_external({});
    // The arrow keys keep the selection in view of the list while it is hidden too.
    record_list_metrics(commit_list_metrics(measure_commit_list_fonts(paint.text, paint.theme)),
                        memory);

    const auto& history = app.snapshot().history;
    const size_t selected = app.selected_commit();
    if (selected >= history.size()) {
        memory.detail_content = paint_commit_detail(paint, area, nullptr, {}, 0, memory);
        return;
    }
    app.read_selected_commit_files();
    if (app.commit_diff_open()) {
        draw_commit_file_diff(app, paint, area);
        return;
    }
    const CommitSummary& commit = history[selected];
    const DetailFiles files{app.selected_commit_changes(),
                            !app.in_mode<Demonstration>() || !commit.files.empty(),
                            app.commit_file()};
    memory.detail_content =
        paint_commit_detail(paint, area, &commit, files, app.scroll().detail, memory);
}

bool history_list_click(GitClientApp& app, orvo_ui::Point at) {
    const std::optional<size_t> row = commit_row_at(app.frame().history, at);
    if (!row || *row >= app.shown_commit_count())
        return false;
    app.select_commit(app.shown_commit(*row));
    return true;
}

bool history_click(GitClientApp& app, orvo_ui::Point at) {
    if (history_list_click(app, at))
        return true;
    const HistoryMemory& memory = app.frame().history;
    if (memory.back_button.contains(at)) {
        app.close_commit_file();
        return true;
    }
    const auto file = first_hit(memory.file_rows, at);
    if (file == memory.file_rows.end())
        return false;
    app.open_commit_file(file->index);
    return true;
}

void move_commit_selection(GitClientApp& app, int step) {
    const size_t count = app.shown_commit_count();
    if (count == 0)
        return;
    const size_t selected = selected_row(app);
    const long long last = static_cast<long long>(count) - 1;
    // Under a filter that hides the selection, the first step lands on the first match.
    const long long current =
        selected == none ? (step > 0 ? -1 : count) : static_cast<long long>(selected);
    const auto row = static_cast<size_t>(std::clamp(current + step, 0LL, last));
    app.select_commit(app.shown_commit(row));
    const HistoryMemory& memory = app.frame().history;
    reveal_row(app, row, memory.list.empty() ? history_viewport(app) : memory.list.h);
}

void move_commit_file(GitClientApp& app, int step) {
    const CommitChangesView* changes = app.selected_commit_changes();
    if (!changes || changes->files.empty())
        return;
    const long long last = static_cast<long long>(changes->files.size()) - 1;
    const long long current = app.commit_file() ? static_cast<long long>(*app.commit_file()) : -1;
    const auto file = static_cast<size_t>(std::clamp(current + step, 0LL, last));
    app.choose_commit_file(file);

    const HistoryMemory& memory = app.frame().history;
    if (memory.file_pitch <= 0)
        return;
    const double top = memory.files_top + memory.file_pitch * static_cast<double>(file);
    app.scroll().detail = orvo_ui::scrolling::reveal(
        app.scroll().detail, top, top + memory.file_pitch, history_viewport(app));
}

double history_scroll_limit(const GitClientApp& app, double height) {
    const HistoryMemory& memory = app.frame().history;
    return max_history_scroll(memory.row_pitch, app.shown_commit_count(),
                              memory.list.empty() ? height : memory.list.h);
}

double detail_scroll_limit(const GitClientApp& app, double height) {
    return orvo_ui::scrolling::limit(app.frame().history.detail_content, height);
}

double commit_diff_scroll_limit(const GitClientApp& app, double height) {
    const DiffViewMemory& memory = app.frame().history.commit_diff;
    return max_diff_scroll(diff_view_rows(memory, app.settings(), app.open_commit_diff()),
                           memory.metrics.line_height, memory.metrics.bar_height, height);
}

} // namespace git_client::ui
