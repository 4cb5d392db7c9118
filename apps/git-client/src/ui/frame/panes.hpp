// The panes of the three screens, as the frame calls them: drawing into a rectangle, presses,
// pointer motion and selection moves. The frame owns the layout around them and the routing.
#pragma once

#include "orvo_ui/base/geometry.hpp"
#include "orvo_ui/base/input_event.hpp"
#include "ui/frame/paint_context.hpp"

namespace git_client {
class GitClientApp;
}

namespace git_client::ui {

struct RefsHit;

// --- Changes screen: the changes list with the commit box, the file bar and the diff ---
void draw_changes_pane(GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& pane);
void draw_diff_area(GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& area);
// A press inside the changes pane only (the narrow overlay); true when it hit something.
bool changes_list_click(GitClientApp& app, orvo_ui::Point at);
// A press anywhere on the Changes screen's content: file bar, pane rows, hunk buttons, and a
// diff line, which chooses it (with `extend`, Shift held, the lines up to it).
bool changes_click(GitClientApp& app, orvo_ui::Point at, bool extend = false);
void changes_pointer_motion(GitClientApp& app, orvo_ui::Point at);
// Motion and release while a press that chose a diff line is held: the lines up to the pointer.
void diff_line_drag(GitClientApp& app, const orvo_ui::PointerEvent& event);
// Shift+Up and Shift+Down in the diff: the chosen lines grow or shrink by `step` lines.
void extend_chosen_lines(GitClientApp& app, int step);
// Arrow keys: +1 next change, -1 previous; the list scrolls to keep the selection in view.
void move_change_selection(GitClientApp& app, int step);
// Largest changes list offset for the list region of the last frame.
[[nodiscard]] double changes_scroll_limit(const GitClientApp& app);
// Largest diff scroll offset for a viewport of `height` below the header.
[[nodiscard]] double diff_scroll_limit(const GitClientApp& app, double height);

// --- History screen: the commit list and the commit detail ---
void draw_commit_list(GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& list);
void draw_commit_detail(GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& area);
bool history_list_click(GitClientApp& app, orvo_ui::Point at);
bool history_click(GitClientApp& app, orvo_ui::Point at);
// Arrow keys: +1 the next row of the list, -1 the previous; the list keeps the selection in view.
void move_commit_selection(GitClientApp& app, int step);
// The same through the selected commit's changed files, kept in view of the detail.
void move_commit_file(GitClientApp& app, int step);
[[nodiscard]] double history_scroll_limit(const GitClientApp& app, double height);
[[nodiscard]] double detail_scroll_limit(const GitClientApp& app, double height);
// Largest scroll of an open file's diff in the commit detail, for a viewport of `height`.
[[nodiscard]] double commit_diff_scroll_limit(const GitClientApp& app, double height);

// --- Branches & Remotes screen ---
void draw_refs_screen(GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& area);
// A press on an entry or the "Branch" button acts on it; one on a card's body elsewhere focuses
// the card.
bool refs_click(GitClientApp& app, orvo_ui::Point at);
// Presses an entry of the last frame's hit list as the pointer would, after scrolling its row
// into view when it was out of view.
void press_refs_entry(GitClientApp& app, const RefsHit& hit);
void refs_pointer_motion(GitClientApp& app, orvo_ui::Point at);
// The wheel over a card scrolls it by `delta` (positive towards the top); false elsewhere.
bool refs_wheel(GitClientApp& app, orvo_ui::Point at, double delta);
// Up, Down, Page Up, Page Down, Home and End scroll the focused card, Escape lets go of it;
// typed text, Backspace and a first Escape edit the filter of the Branches and Tags cards; false
// without a focused card or for any other key.
bool refs_key(GitClientApp& app, const orvo_ui::KeyEvent& key);

} // namespace git_client::ui
