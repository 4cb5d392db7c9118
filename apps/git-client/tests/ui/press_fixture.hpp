// A whole window frame of an application opened on a real repository, pressed the way the window
// delivers presses: single ones, and the quick repeats of a double-click. Every event is followed
// by the frame a window would draw next, so each press lands on what the user saw.
#pragma once

#include "app/app_fixture.hpp"
#include "ui/frame_fixture.hpp"

#include <algorithm>
#include <memory>
#include <string>

namespace git_client::testing {

class PressTest : public FrameTest {
  protected:
    GitClientApp& open(Screen screen = Screen::Changes) {
        app = open_app(repo);
        app->switch_screen(screen);
        (void)render(*app);
        return *app;
    }

    // A primary press; `quick_repeat` makes it the second (or later) press of a double-click.
    bool press_at(orvo_ui::Point at, bool quick_repeat = false) {
        orvo_ui::PointerEvent event;
        event.kind = orvo_ui::PointerEvent::Kind::Press;
        event.position = at;
        event.button = orvo_ui::PointerButton::Primary;
        event.quick_repeat = quick_repeat;
        event.click_count = quick_repeat ? 2 : 1;
        const bool handled = app->handle_event(event);
        (void)render(*app);
        return handled;
    }

    // A press and its quick repeats at one place, as a double- (or triple-) click sends them.
    void click_run(orvo_ui::Point at, int presses) {
        for (int i = 0; i < presses; ++i)
            press_at(at, i > 0);
    }

    bool press_key(orvo_ui::Key name) {
        const bool handled = key(*app, name);
        (void)render(*app);
        return handled;
    }

    [[nodiscard]] bool armed() const {
        return !std::holds_alternative<NoConfirmation>(app->pending_confirmation());
    }

    // The "+" or "−" of a row of the changes list.
    [[nodiscard]] orvo_ui::Rect row_button(ChangeArea area, size_t index) const {
        for (const ui::PaneHit& hit : app->frame().changes.pane_hits)
            if (hit.kind == ui::PaneHitKind::RowButton && hit.area == area && hit.index == index)
                return hit.rect;
        return {};
    }

    [[nodiscard]] orvo_ui::Rect row(ChangeArea area, size_t index) const {
        for (const ui::PaneHit& hit : app->frame().changes.pane_hits)
            if (hit.kind == ui::PaneHitKind::Row && hit.area == area && hit.index == index)
                return hit.rect;
        return {};
    }

    [[nodiscard]] orvo_ui::Rect hunk_button(size_t hunk, ui::HunkButtonKind kind) const {
        for (const ui::HunkButton& button : app->frame().changes.hunk_buttons)
            if (button.hunk == hunk && button.kind == kind)
                return button.rect;
        return {};
    }

    [[nodiscard]] orvo_ui::Rect discard_file() const { return app->frame().changes.discard_file; }

    [[nodiscard]] orvo_ui::Rect delete_branch(const std::string& name) const {
        for (const ui::RefsHit& hit : app->frame().refs.hits)
            if (hit.in_view && hit.kind == ui::RefsHitKind::Delete && hit.branch == name)
                return hit.rect;
        return {};
    }

    [[nodiscard]] std::string path_of_selection() const {
        const ChangeEntry* entry = app->selected_entry();
        return entry ? entry->path : std::string();
    }

    TestRepo repo = repo_with_identity("press");
    std::unique_ptr<GitClientApp> app;
};

} // namespace git_client::testing
