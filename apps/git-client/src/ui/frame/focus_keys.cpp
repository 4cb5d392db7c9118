// The keys of the focused region, and of the screen's list while no region has focus: the arrow,
// page, Home and End keys, Space on the changes, Enter back into a text input, Escape, "c" for
// the commit box, and in the diff the keys that choose lines and move them.
#include "app/git_client_app.hpp"
#include "orvo_ui/widgets/scroll_bar.hpp"
#include "ui/frame/focus_regions.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/frame_parts.hpp"
#include "ui/frame/panes.hpp"

#include <algorithm>
#include <optional>

namespace git_client::ui {
namespace {

using orvo_ui::Key;
using orvo_ui::KeyEvent;

// A line of the commit detail for the arrow keys: about one line of its text.
constexpr double detail_line = 20;

using Move = orvo_ui::scrolling::Step;

// The region the arrow and page keys act on: the focused list or view, or else the screen's list.
FocusRegion key_target(const GitClientApp& app) {
    switch (const FocusRegion region = app.focused_region()) {
    case FocusRegion::ChangeLists:
    case FocusRegion::Diff:
    case FocusRegion::CommitList:
    case FocusRegion::CommitDetail:
        return region;
    default:
        break;
    }
    switch (app.screen()) {
    case Screen::Changes:
        return FocusRegion::ChangeLists;
    case Screen::History:
        return FocusRegion::CommitList;
    case Screen::Branches:
        return FocusRegion::None;
    }
    return FocusRegion::None;
}

// How far a list selection moves: a page is the rows in view, at least one; the ends are reached
// by a step of the whole list.
int list_step(Move move, double viewport, double pitch, size_t count) {
    const int page = pitch > 0 ? std::max(1, static_cast<int>(viewport / pitch)) : 1;
    const auto all = static_cast<int>(count);
    switch (move) {
    case Move::LineUp:
        return -1;
    case Move::LineDown:
        return 1;
    case Move::PageUp:
        return -page;
    case Move::PageDown:
        return page;
    case Move::Start:
        return -all;
    case Move::End:
        return all;
    }
    return 0;
}

bool navigate(GitClientApp& app, Move move) {
    const FrameMemory& frame = app.frame();
    // The scrolled views run from below the header to the window's bottom, as for the wheel.
    const double viewport = app.bounds().h - frame.header_height;
    ScrollOffsets& scroll = app.scroll();
    switch (key_target(app)) {
    case FocusRegion::ChangeLists: {
        const RepoSnapshot& snapshot = app.snapshot();
        const PaneMetrics& m = frame.changes.pane_metrics;
        const size_t count =
            snapshot.staged.size() + snapshot.unstaged.size() + snapshot.untracked.size();
        move_change_selection(
            app, list_step(move, frame.changes.list.h, m.row_height + m.row_gap, count));
        return true;
    }
    case FocusRegion::CommitList: {
        const HistoryMemory& memory = frame.history;
        const double list = memory.list.empty() ? viewport : memory.list.h;
        move_commit_selection(
            app, list_step(move, list, memory.row_pitch, app.snapshot().history.size()));
        return true;
    }
    case FocusRegion::Diff:
        scroll.diff =
            orvo_ui::scrolling::stepped(move, scroll.diff, frame.changes.diff.metrics.line_height,
                                        viewport, diff_scroll_limit(app, viewport));
        return true;
    case FocusRegion::CommitDetail: {
        if (app.commit_diff_open()) {
            scroll.commit_diff = orvo_ui::scrolling::stepped(
                move, scroll.commit_diff, frame.history.commit_diff.metrics.line_height, viewport,
                commit_diff_scroll_limit(app, viewport));
            return true;
        }
        const CommitChangesView* changes = app.selected_commit_changes();
        if (changes && !changes->files.empty()) {
            move_commit_file(
                app, list_step(move, viewport, frame.history.file_pitch, changes->files.size()));
            return true;
        }
        scroll.detail = orvo_ui::scrolling::stepped(move, scroll.detail, detail_line, viewport,
                                                    detail_scroll_limit(app, viewport));
        return true;
    }
    default:
        return false;
    }
}

// Space: the selected change's "+" or "−", while the keys belong to the change lists.
bool toggle_selected_change(GitClientApp& app, const KeyEvent& key) {
    const FocusRegion region = app.focused_region();
    if (app.screen() != Screen::Changes ||
        (region != FocusRegion::None && region != FocusRegion::ChangeLists))
        return false;
    // A held Space would stage and unstage the file over and over.
    if (key.repeat || !app.selected_entry())
        return true;
    const ChangeSelection selection = app.selected_change();
    app.toggle_file(*selection.area, selection.index);
    return true;
}

// "c": the commit box, from anywhere on the Changes screen; the narrow overlay opens to show it.
bool focus_commit_box(GitClientApp& app, const KeyEvent& key) {
    if (app.screen() != Screen::Changes)
        return false;
    if (!key.repeat) {
        if (app.narrow() && !app.flap().is_open())
            app.flap().open = orvo_ui::nav_split::FlapOpen::Open;
        app.focus_input(FocusedInput::CommitMessage);
    }
    app.frame().focusing_key = key.character;
    return true;
}

// Enter goes from a commit into its files and from a file into its diff; Escape, Backspace and
// Left come back out the same way.
bool commit_key(GitClientApp& app, const KeyEvent& key) {
    if (app.screen() != Screen::History)
        return false;
    const FocusRegion region = key_target(app);
    if (key.key == Key::Enter && region == FocusRegion::CommitList) {
        app.focus_region(FocusRegion::CommitDetail);
        return true;
    }
    if (region != FocusRegion::CommitDetail)
        return false;
    if (key.key == Key::Enter) {
        if (const std::optional<size_t> file = app.commit_file(); file && !app.commit_diff_open())
            app.open_commit_file(*file);
        return true;
    }
    const bool back = key.key == Key::Escape || key.key == Key::Backspace || key.key == Key::Left;
    if (!back)
        return false;
    if (app.commit_diff_open())
        app.close_commit_file();
    else if (key.key == Key::Escape)
        app.focus_region(FocusRegion::CommitList);
    else
        return false;
    return true;
}

bool plain_character(const KeyEvent& key, char32_t character) {
    return key.key == Key::Character && key.character == character && !key.modifiers.command() &&
           !key.modifiers.shift;
}

// The diff's keys for chosen lines: Shift+Up and Shift+Down choose, Space stages or unstages
// them, Delete asks to discard them and a second Delete does, Escape lets them go.
bool chosen_lines_key(GitClientApp& app, const KeyEvent& key) {
    if (app.screen() != Screen::Changes || app.focused_region() != FocusRegion::Diff)
        return false;
    if (key.modifiers.shift && !key.modifiers.command() &&
        (key.key == Key::Up || key.key == Key::Down)) {
        extend_chosen_lines(app, key.key == Key::Up ? -1 : 1);
        return true;
    }
    if (!app.line_selection())
        return false;
    if (key.key == Key::Escape) {
        app.clear_line_selection();
        return true;
    }
    if (app.chosen_lines().empty())
        return false;
    // A held key would move the lines back and forth, or confirm its own question.
    if (plain_character(key, U' ')) {
        if (!key.repeat) {
            app.disarm();
            app.move_chosen_lines();
        }
        return true;
    }
    if (key.key == Key::Delete && !key.modifiers.command()) {
        if (key.repeat)
            return true;
        if (app.discard_lines_armed())
            app.discard_chosen_lines();
        else
            app.arm_discard_lines();
        return true;
    }
    return false;
}

} // namespace

bool swallows_focusing_key(GitClientApp& app, const KeyEvent& key) {
    std::optional<char32_t>& held = app.frame().focusing_key;
    if (!held || key.key != Key::Character || key.character != *held)
        return false;
    if (key.repeat)
        return true;
    held.reset();
    return !key.pressed;
}

bool region_key(GitClientApp& app, const KeyEvent& key) {
    if (chosen_lines_key(app, key))
        return true;
    if (const std::optional<Move> move = orvo_ui::scrolling::step_of(key.key))
        return navigate(app, *move);
    if (commit_key(app, key))
        return true;
    if (plain_character(key, U' '))
        return toggle_selected_change(app, key);
    if (plain_character(key, U'c'))
        return focus_commit_box(app, key);
    const FocusRegion region = app.focused_region();
    if (key.key == Key::Enter && input_of(region) != FocusedInput::None) {
        app.focus_region(region);
        return true;
    }
    if (key.key == Key::Escape && region != FocusRegion::None && !overlay_open(app)) {
        app.clear_focus();
        return true;
    }
    return false;
}

} // namespace git_client::ui
