// The diff area of the Changes screen as the frame calls it: the file bar, then the selected
// change's diff in the chosen layout, of which only the rows in view are laid out, highlighted
// and painted.
#include "app/git_client_app.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/scroll_bar.hpp"
#include "ui/diff/diff_file_bar.hpp"
#include "ui/diff/diff_paint.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/panes.hpp"

#include <algorithm>
#include <variant>

namespace git_client::ui {
namespace {

// The hunk whose discard is armed, while it is still the hunk shown at its position.
std::optional<size_t> armed_hunk(const GitClientApp& app) {
    const auto* armed = std::get_if<DiscardHunkArmed>(&app.pending_confirmation());
    if (!armed || !app.discard_hunk_armed(armed->hunk.index))
        return std::nullopt;
    return armed->hunk.index;
}

constexpr double notice_size = 14;
constexpr double notice_inset = 24;

// Columns per visual row of each cell; nothing wraps while wrapping is off.
WrapWidths wrap_widths(const ViewSettings& settings, const orvo_ui::Rect& body,
                       const DiffMetrics& m, double small_padding) {
    if (!settings.wrap_lines)
        return {};
    if (settings.diff_layout == DiffLayout::Unified) {
        const UnifiedColumns c = unified_columns(body, m, small_padding);
        return {columns_between(c.text_left, c.text_right, m.char_width), 0};
    }
    const SplitColumns c = split_columns(body, m, small_padding);
    return {columns_between(c.left.text_left, c.left.text_right, m.char_width),
            columns_between(c.right.text_left, c.right.text_right, m.char_width)};
}

// The diff lines behind a range of units, for the highlighter: [first, last).
UnitRange lines_of(const std::vector<SplitRow>* split, UnitRange units) {
    if (!split || units.first >= units.last)
        return units;
    const auto smallest = [](const SplitRow& row) { return std::min(row.left, row.right); };
    const auto largest = [](const SplitRow& row) {
        return row.left == SplitRow::none    ? row.right
               : row.right == SplitRow::none ? row.left
                                             : std::max(row.left, row.right);
    };
    return {smallest((*split)[units.first]), largest((*split)[units.last - 1]) + 1};
}

void paint_body(GitClientApp& app, const PaintContext& paint, const FileDiff& diff,
                const DiffMetrics& m, const orvo_ui::Rect& body, ChangesMemory& memory) {
    const ViewSettings& settings = app.settings();
    const bool split = settings.diff_layout == DiffLayout::Split;
    const WrapWidths wrap = wrap_widths(settings, body, m, paint.theme.small_padding);
    const RowMap& map = memory.rows.row_map(diff, settings.diff_layout, wrap);
    const std::vector<SplitRow>* split_rows = split ? &memory.rows.split_rows(diff) : nullptr;
    memory.diff_rows = map.rows();
    memory.drawn_diff = &diff;

    // A diff that became shorter (or stopped wrapping) is shown from its last page.
    const double scroll =
        std::min(app.scroll().diff, max_diff_scroll(map.rows(), m.line_height, 0, body.h));
    const UnitRange units = visible_units(map, scroll, m.line_height, body.h);

    std::optional<SyntaxCache::Lines> highlight;
    if (settings.syntax_highlight) {
        const UnitRange lines = lines_of(split_rows, units);
        highlight = memory.syntax.prepare(diff, lines.first, lines.last);
        memory.highlighting_behind = memory.syntax.catching_up();
    }

    const DiffPaint d{paint,
                      diff,
                      m,
                      map,
                      body,
                      scroll,
                      highlight,
                      settings.show_whitespace,
                      wrap != WrapWidths{}};
    paint.scene.push_clip(body);
    if (split) {
        paint_split_rows(d, *split_rows, units);
    } else {
        const ChangeEntry* entry = app.selected_entry();
        const bool whole_file_only = entry && (entry->kind == ChangeKind::Conflicted ||
                                               entry->kind == ChangeKind::TypeChanged);
        HunkControls controls{entry && entry->area == ChangeArea::Staged,
                              !whole_file_only,
                              armed_hunk(app),
                              memory.hovered_hunk,
                              memory.pointer,
                              memory.hunk_buttons};
        paint_unified_rows(d, units, controls);
    }
    paint.scene.pop_clip();
    orvo_ui::scrolling::paint_bar(paint.scene, paint.theme, body, scroll,
                                  diff_content_height(map.rows(), m.line_height), body.h);
}

} // namespace

void draw_diff_area(GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& area) {
    ChangesMemory& memory = app.frame().changes;
    // The frame paints the diff first and the pane after it only while the pane shows, so a
    // hidden pane must not keep the hit list of an earlier frame.
    memory.pane_hits.clear();
    memory.commit_input = {};
    memory.hunk_buttons.clear();
    memory.drawn_diff = nullptr;
    memory.diff_rows = 0;

    const ChangeEntry* entry = app.selected_entry();
    const FileDiff* diff = entry ? app.selected_diff() : nullptr;
    const DiffMetrics m =
        measure_diff(paint.text, paint.theme, diff ? memory.rows.largest_line_number(*diff) : 0);
    memory.diff_metrics = m;
    const DiffAreaLayout layout = layout_diff_area(area, m);
    paint_file_bar(app, paint, layout.bar, entry, diff, memory);
    paint.scene.fill_rect(layout.body, paint.theme.background);
    if (!diff)
        return;
    if (diff->is_binary || diff->lines.empty()) {
        paint.text.draw_text(paint.scene,
                             diff->is_binary ? "Binary file — no textual diff"
                                             : "No changes to display",
                             {layout.body.left() + notice_inset, layout.body.top() + notice_inset},
                             notice_size, paint.theme.secondary_text);
        return;
    }
    paint_body(app, paint, *diff, m, layout.body, memory);
}

double diff_scroll_limit(const GitClientApp& app, double height) {
    const ChangesMemory& memory = app.frame().changes;
    const FileDiff* diff = app.selected_entry() ? app.selected_diff() : nullptr;
    uint64_t rows = 0;
    if (diff && !diff->is_binary) {
        if (memory.drawn_diff == diff)
            rows = memory.diff_rows;
        else if (app.settings().diff_layout == DiffLayout::Split)
            rows = pair_split_rows(diff->lines).size();
        else
            rows = diff->lines.size();
    }
    return max_diff_scroll(rows, memory.diff_metrics.line_height, memory.diff_metrics.bar_height,
                           height);
}

} // namespace git_client::ui
