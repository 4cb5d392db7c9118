// Input routing: pointer presses, motion and releases, the wheel and the keyboard, resolved
// against the rectangles of the last frame drawn.
#include "ui/frame/focus_regions.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/frame_parts.hpp"
#include "ui/frame/panes.hpp"

#include <algorithm>

namespace git_client {
namespace {

using orvo_ui::Key;
using orvo_ui::KeyEvent;
using orvo_ui::Point;
using orvo_ui::PointerButton;
using orvo_ui::PointerEvent;
using orvo_ui::WheelEvent;

// A notch of a wheel scrolls this many logical pixels.
constexpr double wheel_line_height = 36;

// Returns null when no input has focus, because text_input maps FocusedInput::None to nullptr;
// key() and text() both rely on that to fall through to shortcuts or to report the event as not
// handled.
orvo_ui::TextInput* focused_input(GitClientApp& app) {
    return ui::text_input(app, app.focused_input());
}

// Enter in an input of one line. The summary goes on to the description: a commit is made with
// Ctrl+Enter only, so that the Enter that ends a summary never commits a message half written.
void submit(GitClientApp& app) {
    switch (app.focused_input()) {
    case FocusedInput::CommitMessage:
        app.focus_input(FocusedInput::CommitDescription);
        return;
    case FocusedInput::CommitDescription:
        // Reached only when the description input reports itself as one line, since key() sends a
        // plain Enter here only for inputs that are not multi_line; Ctrl+Enter commits from either
        // commit box before this is consulted.
        app.commit_from_box();
        return;
    case FocusedInput::BranchName:
        app.create_branch_from_box();
        return;
    case FocusedInput::RepositoryPath:
        app.open_repository_from_input();
        return;
    case FocusedInput::HistoryFilter:
        // The list is already narrowed as one types: Enter goes on to the commits.
        app.focus_region(FocusRegion::CommitList);
        return;
    case FocusedInput::None:
        return;
    }
}

// The input under a press, with its focus index; only the inputs of what is on screen count.
std::pair<orvo_ui::TextInput*, FocusedInput> input_at(GitClientApp& app, Point at) {
    // The empty state is tested before the screen, so without a repository only the path input can
    // be hit. On Changes the summary is tested before the description, so a point inside both goes
    // to the summary.
    if (app.in_mode<NoRepository>()) {
        if (app.path_input().rect().contains(at))
            return {&app.path_input(), FocusedInput::RepositoryPath};
    } else if (app.screen() == Screen::Branches) {
        if (app.branch_input().rect().contains(at))
            return {&app.branch_input(), FocusedInput::BranchName};
    } else if (app.screen() == Screen::Changes) {
        if (app.commit_input().rect().contains(at))
            return {&app.commit_input(), FocusedInput::CommitMessage};
        if (app.description_input().rect().contains(at))
            return {&app.description_input(), FocusedInput::CommitDescription};
    } else if (app.screen() == Screen::History) {
        if (app.history_filter_input().rect().contains(at))
            return {&app.history_filter_input(), FocusedInput::HistoryFilter};
    }
    return {nullptr, FocusedInput::None};
}

// Each of the five inputs gets the motion or release, not only the focused one or the one under
// the pointer; what each does with it is up to TextInput::handle_event.
void pass_to_all_inputs(GitClientApp& app, const PointerEvent& event) {
    for (orvo_ui::TextInput* input :
         {&app.commit_input(), &app.description_input(), &app.branch_input(), &app.path_input(),
          &app.history_filter_input()})
        input->handle_event(event);
}

// Order matters: in the empty state the open button acts before anything else. Otherwise a text
// input under the press takes both the focus and the press. Only when no input was hit does the
// press move region focus and reach frame_click, and frame_click is skipped without a repository.
void deliver_press(GitClientApp& app, const PointerEvent& press) {
    if (app.in_mode<NoRepository>() && app.frame().open_button.contains(press.position)) {
        app.open_repository_from_input();
        return;
    }
    if (const auto [input, index] = input_at(app, press.position); input) {
        app.focus_input(index);
        input->handle_event(press);
        return;
    }
    app.focus_region(ui::region_at(app, press.position));
    if (!app.in_mode<NoRepository>())
        ui::frame_click(app, press.position, press.modifiers.shift);
}

bool pointer_press(GitClientApp& app, const PointerEvent& press) {
    // An empty result means the press is dropped, yet it still counts as handled. end_press runs
    // only after delivery, so it can see whether the press moved the rows.
    const std::optional<ui::PressInFlight> in_flight = ui::begin_press(app, press);
    if (!in_flight)
        return true;
    deliver_press(app, press);
    ui::end_press(app, *in_flight);
    return true;
}

// Motion always updates the remembered pointer and hovered control, even in the empty state. Drags
// and pane hover run only with a repository open. A press or release of any button but the primary
// one reports false, leaving it unhandled.
bool pointer(GitClientApp& app, const PointerEvent& event) {
    switch (event.kind) {
    case PointerEvent::Kind::Move: {
        FrameMemory& frame = app.frame();
        frame.pointer = event.position;
        frame.hovered = ui::control_at(app, event.position);
        if (!app.in_mode<NoRepository>()) {
            ui::diff_line_drag(app, event);
            ui::changes_pointer_motion(app, event.position);
            ui::refs_pointer_motion(app, event.position);
        }
        pass_to_all_inputs(app, event);
        return true;
    }
    case PointerEvent::Kind::Press:
        return event.button == PointerButton::Primary && pointer_press(app, event);
    case PointerEvent::Kind::Release:
        if (event.button != PointerButton::Primary)
            return false;
        ui::diff_line_drag(app, event);
        pass_to_all_inputs(app, event);
        return true;
    }
    return false;
}

// Lowers an offset by the wheel's delta, kept between 0 and `limit`.
void scroll_by(double& offset, double delta, double limit) {
    // A positive delta lowers the offset, towards the top. Example: offset 100, delta 36 gives 64;
    // offset 10, delta 36 clamps to 0. A negative limit counts as 0, so content shorter than its
    // viewport stays at offset 0.
    offset = std::clamp(offset - delta, 0.0, std::max(0.0, limit));
}

bool wheel(GitClientApp& app, const WheelEvent& event) {
    if (app.in_mode<NoRepository>())
        return false;
    // Line-based wheels are scaled to pixels: dy of -2 lines gives a delta of -72, which raises
    // the offset by 72.
    const double delta =
        event.unit == WheelEvent::Unit::Pixels ? event.dy : event.dy * wheel_line_height;
    const orvo_ui::Rect& bounds = app.bounds();
    // The height left below the header; the scroll limits of the diff and detail panes are
    // measured against it.
    const double viewport = bounds.h - app.frame().header_height;
    const bool flap_open = app.flap().is_open();
    const double x = event.position.x;
    ScrollOffsets& scroll = app.scroll();
    switch (app.screen()) {
    case Screen::Changes:
        // With the flap open, a wheel over its first flap_width pixels scrolls the changes list.
        // With the flap closed, every wheel on this screen scrolls the diff.
        if (flap_open && x < bounds.left() + ui::flap_width)
            scroll_by(scroll.changes, delta, ui::changes_scroll_limit(app));
        else
            scroll_by(scroll.diff, delta, ui::diff_scroll_limit(app, viewport));
        return true;
    case Screen::History: {
        // In a narrow layout with the flap open, the list is the 320-pixel overlay; otherwise it
        // has the wide list width, e.g. 560 for a window 1000 wide.
        const double split =
            app.narrow() && flap_open ? ui::flap_width : ui::history_list_width(bounds.w);
        if (flap_open && x < bounds.left() + split)
            scroll_by(scroll.history, delta, ui::history_scroll_limit(app, viewport));
        else if (app.commit_diff_open())
            scroll_by(scroll.commit_diff, delta, ui::commit_diff_scroll_limit(app, viewport));
        else
            scroll_by(scroll.detail, delta, ui::detail_scroll_limit(app, viewport));
        return true;
    }
    case Screen::Branches:
        // The Branches screen handles its own wheel, and its answer is returned as is.
        return ui::refs_wheel(app, event.position, delta);
    }
    return false;
}

// The Branches keys are tried first, then the focused region's keys. While the narrow overlay is
// open, only Escape is taken, and it closes the flap. After that, only plain characters without
// the command modifier act: 1, 2 and 3 pick a screen and d toggles the diff layout.
bool shortcut(GitClientApp& app, const KeyEvent& key) {
    if (app.screen() == Screen::Branches && ui::refs_key(app, key))
        return true;
    if (ui::region_key(app, key))
        return true;
    if (ui::overlay_open(app)) {
        if (key.key != Key::Escape)
            return false;
        app.flap().open = orvo_ui::nav_split::FlapOpen::Closed;
        return true;
    }
    if (key.key != Key::Character || key.modifiers.command())
        return false;
    switch (key.character) {
    case U'1':
        app.switch_screen(Screen::Changes);
        return true;
    case U'2':
        app.switch_screen(Screen::History);
        return true;
    case U'3':
        app.switch_screen(Screen::Branches);
        return true;
    case U'd':
        app.toggle_diff_layout();
        return true;
    default:
        return false;
    }
}

bool key(GitClientApp& app, const KeyEvent& key) {
    // Checked before the pressed test, so that a release of the focusing key is swallowed as well.
    if (ui::swallows_focusing_key(app, key))
        return true;
    if (!key.pressed)
        return false;
    // Escape drops an armed confirmation wherever it is pressed, on top of its other duties.
    const bool disarmed = key.key == Key::Escape &&
                          !std::holds_alternative<NoConfirmation>(app.pending_confirmation());
    if (disarmed)
        app.disarm();
    // Tab cycles focus even from inside a text input, forward by one step or backward with Shift;
    // with the command modifier it falls through to the input or shortcuts.
    if (key.key == Key::Tab && !key.modifiers.command()) {
        ui::cycle_focus(app, key.modifiers.shift ? -1 : 1);
        return true;
    }
    if (orvo_ui::TextInput* input = focused_input(app)) {
        const bool in_commit_box = app.focused_input() == FocusedInput::CommitMessage ||
                                   app.focused_input() == FocusedInput::CommitDescription;
        // Ctrl+Enter in either commit box commits. A plain Enter in a one-line input submits it,
        // Escape leaves the input, and every other key goes to the input, whose own answer is
        // returned.
        if (key.key == Key::Enter && key.modifiers.control && in_commit_box)
            app.commit_from_box();
        else if (key.key == Key::Enter && !input->multi_line())
            submit(app);
        else if (key.key == Key::Escape)
            app.clear_focus();
        else
            return input->handle_event(key);
        return true;
    }
    // An Escape that only disarmed a confirmation still counts as handled, even when no shortcut
    // took it; without a repository, shortcuts are not tried at all.
    return (!app.in_mode<NoRepository>() && shortcut(app, key)) || disarmed;
}

// Typed and composed text belongs to the focused input, if any.
bool text(GitClientApp& app, const orvo_ui::InputEvent& event) {
    orvo_ui::TextInput* input = focused_input(app);
    return input && input->handle_event(event);
}

} // namespace

namespace ui {

// A fixed map from focus index to the app's five inputs; None, or any value outside the cases,
// gives null.
orvo_ui::TextInput* text_input(GitClientApp& app, FocusedInput index) {
    switch (index) {
    case FocusedInput::CommitMessage:
        return &app.commit_input();
    case FocusedInput::CommitDescription:
        return &app.description_input();
    case FocusedInput::BranchName:
        return &app.branch_input();
    case FocusedInput::RepositoryPath:
        return &app.path_input();
    case FocusedInput::HistoryFilter:
        return &app.history_filter_input();
    case FocusedInput::None:
        break;
    }
    return nullptr;
}

// The navigation toggle is tested in every mode. In the empty state only the open button can be
// hovered, and while the narrow overlay is open nothing under it counts as hovered. Tabs come
// next, then the layout switch, then the syntax toggle.
FrameControl control_at(const GitClientApp& app, Point at) {
    const FrameMemory& frame = app.frame();
    if (frame.navigation_toggle.contains(at))
        return FrameControl::NavigationToggle;
    if (app.in_mode<NoRepository>())
        return frame.open_button.contains(at) ? FrameControl::OpenButton : FrameControl::None;
    if (ui::overlay_open(app))
        return FrameControl::None;
    for (const TabHit& tab : frame.tabs)
        if (tab.rect.contains(at))
            return tab_control(tab.screen);
    if (frame.layout_switch.contains(at))
        return FrameControl::LayoutSwitch;
    if (frame.syntax_toggle.contains(at))
        return FrameControl::SyntaxToggle;
    return FrameControl::None;
}

void frame_click(GitClientApp& app, Point at, bool extend) {
    const FrameMemory& frame = app.frame();
    const orvo_ui::Rect& bounds = app.bounds();
    if (frame.navigation_toggle.contains(at)) {
        app.flap().toggle();
        return;
    }
    // While the overlay is open, a press in the header band does nothing, since the navigation
    // toggle was already handled above. A press to the right of the flap closes it, and one inside
    // the flap goes to the list of the current screen.
    if (ui::overlay_open(app)) {
        if (at.y < bounds.top() + frame.header_height)
            return;
        if (at.x >= bounds.left() + flap_width)
            app.flap().open = orvo_ui::nav_split::FlapOpen::Closed;
        else if (app.screen() == Screen::Changes)
            changes_list_click(app, at);
        else
            history_list_click(app, at);
        return;
    }
    for (const TabHit& tab : frame.tabs)
        if (tab.rect.contains(at)) {
            app.switch_screen(tab.screen);
            return;
        }
    if (frame.layout_switch.contains(at)) {
        app.toggle_diff_layout();
        return;
    }
    if (frame.syntax_toggle.contains(at)) {
        app.toggle_syntax_highlight();
        return;
    }
    // Reached only when no frame control was hit. Only the changes pane receives `extend`, which
    // is Shift on the press.
    switch (app.screen()) {
    case Screen::Changes:
        changes_click(app, at, extend);
        return;
    case Screen::History:
        history_click(app, at);
        return;
    case Screen::Branches:
        refs_click(app, at);
        return;
    }
}

} // namespace ui

// Pointer, wheel and key events each have their own handler; every other event variant is treated
// as typed or composed text for the focused input.
bool GitClientApp::handle_event(const orvo_ui::InputEvent& event) {
    if (const auto* pointer_event = std::get_if<PointerEvent>(&event))
        return pointer(*this, *pointer_event);
    if (const auto* wheel_event = std::get_if<WheelEvent>(&event))
        return wheel(*this, *wheel_event);
    if (const auto* key_event = std::get_if<KeyEvent>(&event))
        return key(*this, *key_event);
    return text(*this, event);
}

} // namespace git_client
