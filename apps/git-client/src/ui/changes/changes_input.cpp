// Presses and pointer motion on the Changes screen: the file bar's "Discard file", the hunk
// buttons, then the pane's hit list. The two discard controls ask twice; any other press on the
// screen disarms them.
#include "app/git_client_app.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/panes.hpp"

#include <algorithm>

namespace git_client::ui {
namespace {

template <typename Hits> auto first_hit(const Hits& hits, orvo_ui::Point at) {
    return std::find_if(hits.begin(), hits.end(),
                        [&](const auto& hit) { return hit.rect.contains(at); });
}

void run_pane_hit(GitClientApp& app, const PaneHit& hit) {
    switch (hit.kind) {
    case PaneHitKind::Row:
        app.select_change(hit.area, hit.index);
        return;
    case PaneHitKind::RowButton:
        app.toggle_file(hit.area, hit.index);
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
    }
}

void press_discard_file(GitClientApp& app) {
    if (!app.discard_file_armed()) {
        app.arm_discard_file();
        return;
    }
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
    app.discard_hunk(button.hunk);
}

} // namespace

bool changes_list_click(GitClientApp& app, orvo_ui::Point at) {
    app.disarm();
    const std::vector<PaneHit>& hits = app.frame().changes.pane_hits;
    const auto hit = first_hit(hits, at);
    if (hit == hits.end())
        return false;
    run_pane_hit(app, PaneHit(*hit));
    return true;
}

bool changes_click(GitClientApp& app, orvo_ui::Point at) {
    const ChangesMemory& memory = app.frame().changes;
    if (memory.discard_file.contains(at)) {
        press_discard_file(app);
        return true;
    }
    const auto button = first_hit(memory.hunk_buttons, at);
    if (button != memory.hunk_buttons.end()) {
        press_hunk_button(app, HunkButton(*button));
        return true;
    }
    return changes_list_click(app, at);
}

void changes_pointer_motion(GitClientApp& app, orvo_ui::Point at) {
    ChangesMemory& memory = app.frame().changes;
    memory.pointer = at;
    const auto button = first_hit(memory.hunk_buttons, at);
    memory.hovered_hunk =
        button == memory.hunk_buttons.end() ? std::nullopt : std::optional<size_t>(button->hunk);
}

} // namespace git_client::ui
