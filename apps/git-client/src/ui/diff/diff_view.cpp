// The diff view, and the diff area of the Changes screen as the frame calls it: the file bar, then
// the selected change's diff with its hunk buttons.
#include "ui/diff/diff_view.hpp"

#include "app/git_client_app.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/scroll_bar.hpp"
#include "ui/diff/diff_file_bar.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/panes.hpp"

#include <algorithm>
#include <variant>

namespace git_client::ui {
namespace {

// The hunk whose discard is armed, while it is still the hunk shown at its position.
std::optional<size_t> armed_hunk(const GitClientApp& app) {
    // Only a pending DiscardHunkArmed confirmation counts, and only while the app still confirms
    // that index as armed; any other pending confirmation gives no armed hunk.
    const auto* armed = std::get_if<DiscardHunkArmed>(&app.pending_confirmation());
    if (!armed || !app.discard_hunk_armed(armed->hunk.index))
        return std::nullopt;
    return armed->hunk.index;
}

// Text size of the binary and empty notices, and their inset from the body's top-left corner.
constexpr double notice_size = 14;
constexpr double notice_inset = 24;

// Columns per visual row of each cell; nothing wraps while wrapping is off.
WrapWidths wrap_widths(const ViewSettings& settings, const orvo_ui::Rect& body,
                       const DiffMetrics& m, double small_padding) {
    // With wrapping off this answers {0, 0}, which both row_map and the DiffPaint wrap flag read
    // as not wrapping.
    if (!settings.wrap_lines)
        return {};
    if (settings.diff_layout == DiffLayout::Unified) {
        const UnifiedColumns c = unified_columns(body, m, small_padding);
        // The unified layout wraps its single code column through left; right stays 0.
        return {columns_between(c.text_left, c.text_right, m.char_width), 0};
    }
    // Each side of the split layout gets its own width from its own text span.
    const SplitColumns c = split_columns(body, m, small_padding);
    return {columns_between(c.left.text_left, c.left.text_right, m.char_width),
            columns_between(c.right.text_left, c.right.text_right, m.char_width)};
}

// The diff lines behind a range of units, for the highlighter and the word comparison:
// [first, last).
UnitRange lines_of(const std::vector<SplitRow>* split, UnitRange units) {
    // Without split rows a unit is a diff line, so the range passes through unchanged, and so does
    // an empty range.
    if (!split || units.first >= units.last)
        return units;
    // none is SIZE_MAX, so min picks the real line of a half-empty row: {none, 7} gives 7.
    const auto smallest = [](const SplitRow& row) { return std::min(row.left, row.right); };
    const auto largest = [](const SplitRow& row) {
        // max would pick none here, so a half-empty row answers its filled side.
        return row.left == SplitRow::none    ? row.right
               : row.right == SplitRow::none ? row.left
                                             : std::max(row.left, row.right);
    };
    // Split rows list their lines in rising order on each side, so the first row's smallest and
    // the last row's largest bound every line in between: rows {3,5}, {4,6} give [3, 7).
    return {smallest((*split)[units.first]), largest((*split)[units.last - 1]) + 1};
}

void record_shown_lines(const DiffPaint& d, const std::vector<SplitRow>* split, UnitRange units,
                        std::vector<ShownDiffLine>& shown) {
    for (size_t unit = units.first; unit < units.last; ++unit) {
        const orvo_ui::Rect rect = d.unit_rect(unit);
        if (!split) {
            shown.push_back({unit, rect});
            continue;
        }
        const SplitRow& row = (*split)[unit];
        const double half = rect.w / 2;
        // Each side is recorded with its own half of the row; a line shown on both sides (left ==
        // right, as for context and headers) is recorded once, for the left half.
        if (row.left != SplitRow::none)
            shown.push_back({row.left, {rect.x, rect.y, half, rect.h}});
        if (row.right != SplitRow::none && row.right != row.left)
            shown.push_back({row.right, {rect.x + half, rect.y, half, rect.h}});
    }
}

} // namespace

void paint_diff_view(const PaintContext& paint, const ViewSettings& settings, const FileDiff& diff,
                     const orvo_ui::Rect& body, double scroll, DiffViewMemory& memory,
                     HunkControls* controls) {
    // The background is filled and the shown lines cleared before the early return, so a binary or
    // empty diff leaves no stale hits.
    paint.scene.fill_rect(body, paint.theme.background);
    memory.shown_lines.clear();
    if (diff.is_binary || diff.lines.empty()) {
        paint.text.draw_text(
            paint.scene, diff.is_binary ? "Binary file — no textual diff" : "No changes to display",
            {body.left() + notice_inset, body.top() + notice_inset}, notice_size,
            paint.theme.secondary_text);
        return;
    }
    const DiffMetrics& m = memory.metrics;
    const bool split = settings.diff_layout == DiffLayout::Split;
    const WrapWidths wrap = wrap_widths(settings, body, m, paint.theme.small_padding);
    // split_rows comes from the same cache, after row_map has already followed this diff.
    const RowMap& map = memory.row_cache.row_map(diff, settings.diff_layout, wrap);
    const std::vector<SplitRow>* split_rows = split ? &memory.row_cache.split_rows(diff) : nullptr;
    // rows and drawn let diff_view_rows report this exact count, wrapping included, without
    // rebuilding the map.
    memory.rows = map.rows();
    memory.drawn = &diff;
    memory.body = body;

    // A diff that became shorter (or stopped wrapping) is shown from its last page.
    const double shown = std::min(scroll, max_diff_scroll(map.rows(), m.line_height, 0, body.h));
    // Only the units meeting the viewport at the clamped offset are painted, and syntax and word
    // changes are prepared for just the lines behind them.
    const UnitRange units = visible_units(map, shown, m.line_height, body.h);

    const UnitRange lines = lines_of(split_rows, units);
    std::optional<SyntaxCache::Lines> highlight;
    if (settings.syntax_highlight) {
        highlight = memory.syntax.prepare(diff, lines.first, lines.last);
        // Updated only while highlighting is on; otherwise it keeps its last value.
        memory.highlighting_behind = memory.syntax.catching_up();
    }

    // Chosen lines turn into units only when controls carry a selection; in split layout they are
    // mapped through the split rows.
    const std::optional<SelectedUnits> chosen =
        controls && controls->chosen_lines ? selected_units(*controls->chosen_lines, split_rows)
                                           : std::nullopt;
    const DiffPaint d{paint,
                      diff,
                      m,
                      map,
                      body,
                      shown,
                      highlight,
                      settings.show_whitespace,
                      wrap != WrapWidths{},
                      memory.words.prepare(diff, lines.first, lines.last),
                      chosen};
    memory.shown_lines.clear();
    record_shown_lines(d, split_rows, units, memory.shown_lines);
    paint.scene.push_clip(body);
    if (split) {
        paint_split_rows(d, *split_rows, units);
    } else {
        std::vector<HunkButton> no_buttons;
        // Without controls the unified layout draws read-only: not staged and not acting on hunks,
        // so no hunk buttons are painted and the local list stays empty.
        HunkControls read_only{false, false, std::nullopt, std::nullopt, std::nullopt, no_buttons};
        paint_unified_rows(d, units, controls ? *controls : read_only);
    }
    paint.scene.pop_clip();
    // The scroll bar uses the clamped offset, so it matches what was painted.
    orvo_ui::scrolling::paint_bar(paint.scene, paint.theme, body, shown,
                                  diff_content_height(map.rows(), m.line_height), body.h);
}

uint64_t diff_view_rows(const DiffViewMemory& memory, const ViewSettings& settings,
                        const FileDiff* diff) {
    // A binary diff reports no rows, although paint_diff_view shows a notice for it.
    if (!diff || diff->is_binary)
        return 0;
    // When this diff was the last one drawn, the frame's count holds, wrapping included; otherwise
    // each split row or diff line counts as one row.
    if (memory.drawn == diff)
        return memory.rows;
    if (settings.diff_layout == DiffLayout::Split)
        return pair_split_rows(diff->lines).size();
    return diff->lines.size();
}

void draw_diff_area(GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& area) {
    ChangesMemory& memory = app.frame().changes;
    // The frame paints the diff first and the pane after it only while the pane shows, so a
    // hidden pane must not keep the hit list of an earlier frame.
    memory.pane_hits.clear();
    // Every per-frame output is reset before anything can return, so a frame without a selection
    // leaves no buttons, rows or drawn pointer behind.
    memory.commit_input = {};
    memory.amend_toggle = {};
    memory.hunk_buttons.clear();
    memory.line_buttons.clear();
    memory.diff.drawn = nullptr;
    memory.diff.rows = 0;

    const ChangeEntry* entry = app.selected_entry();
    // A diff is asked for only when an entry is selected.
    const FileDiff* diff = entry ? app.selected_diff() : nullptr;
    // The metrics are measured before the area is laid out, because layout_diff_area takes them;
    // with no diff the largest line number passed is 0.
    memory.diff.metrics = measure_diff(paint.text, paint.theme,
                                       diff ? memory.diff.row_cache.largest_line_number(*diff) : 0);
    const DiffAreaLayout layout = layout_diff_area(area, memory.diff.metrics);
    paint_file_bar(app, paint, layout.bar, entry, diff, memory);
    if (!diff) {
        paint.scene.fill_rect(layout.body, paint.theme.background);
        return;
    }
    // Conflicted and type-changed entries get acts_on_hunks false, so their hunk headers get no
    // buttons.
    const bool whole_file_only =
        entry->kind == ChangeKind::Conflicted || entry->kind == ChangeKind::TypeChanged;
    // Field order follows HunkControls: staged, acts_on_hunks, armed_hunk, hovered_hunk, pointer,
    // buttons, chosen_lines.
    HunkControls controls{entry->area == ChangeArea::Staged,
                          !whole_file_only,
                          armed_hunk(app),
                          memory.hovered_hunk,
                          memory.pointer,
                          memory.hunk_buttons,
                          app.line_selection()};
    paint_diff_view(paint, app.settings(), *diff, layout.body, app.scroll().diff, memory.diff,
                    &controls);
}

double diff_scroll_limit(const GitClientApp& app, double height) {
    const ChangesMemory& memory = app.frame().changes;
    const FileDiff* diff = app.selected_entry() ? app.selected_diff() : nullptr;
    // Uses the rows from the last paint when that diff was drawn. The bar height goes in as the
    // third argument here, where paint_diff_view passes 0.
    return max_diff_scroll(diff_view_rows(memory.diff, app.settings(), diff),
                           memory.diff.metrics.line_height, memory.diff.metrics.bar_height, height);
}

} // namespace git_client::ui
