// Presses and pointer motion on the Changes screen: the file bar's "Discard file", the hunk
// buttons, then the pane's hit list. The two discard controls, and the stage button of a file
// that still has conflict markers, ask twice; any other press on the screen disarms them. The
// second press of a double-click confirms nothing: a user who double-clicks has not read the
// question yet.
#include "app/git_client_app.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/panes.hpp"

#include <algorithm>

namespace git_client::ui {
namespace {

bool quick_repeat(GitClientApp& app) {
    return app.frame().press.quick_repeat;
}

// The conflicted entry a row button would stage, while its working-tree file still has markers.
const ChangeEntry* conflicted_with_markers(const GitClientApp& app, const PaneHit& hit) {
    const std::vector<ChangeEntry>& list = app.snapshot().list(hit.area);
    if (hit.kind != PaneHitKind::RowButton || hit.index >= list.size())
        return nullptr;
    const ChangeEntry& entry = list[hit.index];
    return app.conflict_markers_left(entry) ? &entry : nullptr;
}

// The press that confirms the armed stage of a conflicted file, which must keep it armed.
bool confirms_stage(const GitClientApp& app, const PaneHit& hit) {
    const std::vector<ChangeEntry>& list = app.snapshot().list(hit.area);
    return hit.kind == PaneHitKind::RowButton && hit.area != ChangeArea::Staged &&
           hit.index < list.size() && app.stage_conflicted_armed(list[hit.index].path);
}

void press_row_button(GitClientApp& app, const PaneHit& hit) {
    if (confirms_stage(app, hit)) {
        if (!quick_repeat(app))
            app.toggle_file(hit.area, hit.index);
        return;
    }
    if (const ChangeEntry* entry = conflicted_with_markers(app, hit)) {
        app.arm_stage_conflicted(entry->path);
        return;
    }
    app.toggle_file(hit.area, hit.index);
}

void run_pane_hit(GitClientApp& app, const PaneHit& hit) {
    switch (hit.kind) {
    case PaneHitKind::Row:
        app.select_change(hit.area, hit.index);
        return;
    case PaneHitKind::RowButton:
        press_row_button(app, hit);
        return;
    case PaneHitKind::StageAll:
        app.stage_all();
        return;
    case PaneHitKind::UnstageAll:
        app.unstage_all();
        return;
    case PaneHitKind::Commit:
        app.commit_from_box();
        return;
    case PaneHitKind::CommitInput:
        app.focus_input(FocusedInput::CommitMessage);
        return;
    case PaneHitKind::CommitDescription:
        app.focus_input(FocusedInput::CommitDescription);
        return;
    case PaneHitKind::AmendToggle:
        app.toggle_amend();
        return;
    }
}

// The diff line under `at` among the lines the last frame drew. With `nearest` a point above or
// below them takes the first or last one, so that a drag past the view's edge reaches its end.
std::optional<size_t> diff_line_at(const DiffViewMemory& view, orvo_ui::Point at, bool nearest) {
    if (!view.drawn || view.shown_lines.empty())
        return std::nullopt;
    for (const ShownDiffLine& line : view.shown_lines)
        if (line.rect.contains(at) && line.rect.intersected(view.body).contains(at))
            return line.line;
    if (!nearest)
        return std::nullopt;
    if (at.y < view.body.top())
        return view.shown_lines.front().line;
    if (at.y >= view.body.bottom())
        return view.shown_lines.back().line;
    for (const ShownDiffLine& line : view.shown_lines)
        if (at.y >= line.rect.top() && at.y < line.rect.bottom())
            return line.line;
    return std::nullopt;
}

void press_lines_button(GitClientApp& app, HunkButtonKind kind) {
    if (kind == HunkButtonKind::Toggle) {
        app.disarm();
        app.move_chosen_lines();
        return;
    }
    if (!app.discard_lines_armed()) {
        app.arm_discard_lines();
        return;
    }
    if (!quick_repeat(app))
        app.discard_chosen_lines();
}

void press_discard_file(GitClientApp& app) {
    if (!app.discard_file_armed()) {
        app.arm_discard_file();
        return;
    }
    if (quick_repeat(app))
        return;
    const ChangeSelection selection = app.selected_change();
    if (selection.area)
        app.discard_file(*selection.area, selection.index);
}

void press_hunk_button(GitClientApp& app, const HunkButton& button) {
    if (button.kind == HunkButtonKind::Toggle) {
        app.disarm();
        app.toggle_hunk(button.hunk);
        return;
    }
    if (!app.discard_hunk_armed(button.hunk)) {
        app.arm_discard_hunk(button.hunk);
        return;
    }
    if (!quick_repeat(app))
        app.discard_hunk(button.hunk);
}

} // namespace

bool changes_list_click(GitClientApp& app, orvo_ui::Point at) {
    const std::vector<PaneHit>& hits = app.frame().changes.pane_hits;
    const auto hit = first_hit(hits, at);
    if (hit == hits.end()) {
        app.disarm();
        return false;
    }
    // The entry point may reload the snapshot; the press works on its own copy.
    const PaneHit pressed(*hit);
    if (!confirms_stage(app, pressed))
        app.disarm();
    run_pane_hit(app, pressed);
    return true;
}

bool changes_click(GitClientApp& app, orvo_ui::Point at, bool extend) {
    ChangesMemory& memory = app.frame().changes;
    if (memory.discard_file.contains(at)) {
        press_discard_file(app);
        return true;
    }
    const auto lines_button = std::ranges::find_if(
        memory.line_buttons, [at](const LinesButton& b) { return b.rect.contains(at); });
    if (lines_button != memory.line_buttons.end()) {
        press_lines_button(app, lines_button->kind);
        return true;
    }
    const auto button = first_hit(memory.hunk_buttons, at);
    if (button != memory.hunk_buttons.end()) {
        press_hunk_button(app, HunkButton(*button));
        return true;
    }
    if (const std::optional<size_t> line = diff_line_at(memory.diff, at, false)) {
        app.disarm();
        app.select_line(*line, extend);
        memory.choosing_lines = app.line_selection().has_value();
        return true;
    }
    return changes_list_click(app, at);
}

void diff_line_drag(GitClientApp& app, const orvo_ui::PointerEvent& event) {
    ChangesMemory& memory = app.frame().changes;
    if (!memory.choosing_lines)
        return;
    if (event.kind != orvo_ui::PointerEvent::Kind::Move || !event.primary_held) {
        memory.choosing_lines = false;
        return;
    }
    if (const std::optional<size_t> line = diff_line_at(memory.diff, event.position, true))
        app.select_line(*line, true);
}

void extend_chosen_lines(GitClientApp& app, int step) {
    const DiffViewMemory& view = app.frame().changes.diff;
    const size_t first_shown = view.shown_lines.empty() ? 0 : view.shown_lines.front().line;
    app.extend_line_selection(step, first_shown);
    const std::optional<LineSelection>& selection = app.line_selection();
    if (!selection || view.shown_lines.empty())
        return;
    // Keep the moving end in view: a line beyond the rows drawn last scrolls the diff a line.
    const bool shown = std::ranges::any_of(view.shown_lines, [&](const ShownDiffLine& line) {
        return line.line == selection->active && line.rect.top() >= view.body.top() &&
               line.rect.bottom() <= view.body.bottom();
    });
    if (!shown)
        app.scroll().diff = std::max(0.0, app.scroll().diff + step * view.metrics.line_height);
}

void changes_pointer_motion(GitClientApp& app, orvo_ui::Point at) {
    ChangesMemory& memory = app.frame().changes;
    memory.pointer = at;
    const auto button = first_hit(memory.hunk_buttons, at);
    memory.hovered_hunk =
        button == memory.hunk_buttons.end() ? std::nullopt : std::optional<size_t>(button->hunk);
}

} // namespace git_client::ui
