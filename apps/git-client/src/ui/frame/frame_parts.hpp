// The pieces of one frame and of the input routing, as GitClientApp's drawing members call them.
#pragma once

#include "app/git_client_app.hpp"
#include "orvo_ui/base/color.hpp"
#include "orvo_ui/base/geometry.hpp"
#include "orvo_ui/base/input_event.hpp"
#include "ui/frame/frame_layout.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/paint_context.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace git_client::ui {

// The fill of a raised header control under the pointer.
[[nodiscard]] inline orvo_ui::Color hovered_control_fill(const orvo_ui::Theme& theme) {
    return theme.lift(theme.raised, 0.45);
}

// --- flap ---

// One animation step of the navigation flap for a frame drawn at `now`.
void advance_flap(GitClientApp& app, GitClientApp::Clock::time_point now);
// The narrow overlay covers the screen's own controls while it is open.
[[nodiscard]] bool overlay_open(const GitClientApp& app);
// The hamburger button of narrow layouts, filled with the accent colour while the flap is open.
void draw_navigation_toggle(const GitClientApp& app, const PaintContext& paint,
                            const orvo_ui::Rect& rect);

// --- empty state ---

void draw_empty_state(GitClientApp& app, const PaintContext& paint);

// --- header ---

// The status line: the remote job, the status message or the pending count.
struct StatusLine {
    std::string text;
    orvo_ui::Color color;
};
[[nodiscard]] StatusLine status_line(const GitClientApp& app, const orvo_ui::Theme& theme);

[[nodiscard]] HeaderMetrics measure_header(orvo_ui::TextRenderer& text, double window_width);
// Draws the header bar and records its height and hit rectangles.
HeaderLayout draw_header(GitClientApp& app, const PaintContext& paint);

// --- content ---

// The panes of the current screen below the header, the scrim and the narrow overlay.
void draw_content(GitClientApp& app, const PaintContext& paint, const HeaderLayout& header);

// --- input ---

// The text input with a focus index; nothing for none.
[[nodiscard]] orvo_ui::TextInput* text_input(GitClientApp& app, FocusedInput index);

// A primary press at `at` that no text input took: the navigation toggle, the narrow overlay,
// tabs, the layout switch, the syntax toggle, then the current screen's panes. Does not touch
// the text focus.
void frame_click(GitClientApp& app, orvo_ui::Point at, bool extend = false);

// The keys of the focused region (or of the screen's list while none has focus): arrows, pages,
// Home and End, Space on the changes, Enter into a text input left without its caret, Escape out
// of a region, "c" into the commit box. Whether the key was taken.
bool region_key(GitClientApp& app, const orvo_ui::KeyEvent& key);
// The auto-repeat of a key that put the caret into a text input, and its release, which must not
// reach the input; the real release lets go of the key.
bool swallows_focusing_key(GitClientApp& app, const orvo_ui::KeyEvent& key);

// The frame control under a point, for hovering.
[[nodiscard]] FrameControl control_at(const GitClientApp& app, orvo_ui::Point at);

// --- press guard ---

// What a primary press lies on, and the snapshot it was aimed at.
struct PressInFlight {
    PressedItem item;
    uint64_t snapshot_version = 0;
};
// Before a primary press reaches the controls: nothing when it must be ignored (a quick repeat,
// after a press that moved the rows, that lands on another item than that press did); otherwise
// the press, recorded as the one being handled.
[[nodiscard]] std::optional<PressInFlight> begin_press(GitClientApp& app,
                                                       const orvo_ui::PointerEvent& press);
// After the press: remembers what it acted on when it moved the rows.
void end_press(GitClientApp& app, const PressInFlight& press);
// The item under a point as the last frame drew it.
[[nodiscard]] PressedItem pressed_item_at(const GitClientApp& app, orvo_ui::Point at);

} // namespace git_client::ui
