// The focus regions of the screen shown: which take part in Tab's round, which one a press lands
// in, and the accent outline that marks the focused one.
#pragma once

#include "app/navigation_state.hpp"
#include "orvo_ui/base/color.hpp"
#include "orvo_ui/base/geometry.hpp"
#include "ui/frame/paint_context.hpp"

#include <optional>
#include <vector>

namespace git_client {
class GitClientApp;
}

namespace git_client::ui {

// The regions shown, in Tab order; those the narrow layout hides (the overlay's while it is
// closed, the main area's while it is open) are left out.
[[nodiscard]] std::vector<FocusRegion> focus_order(const GitClientApp& app);

// Tab (+1) and Shift+Tab (-1): the next region shown, round the ends; from a region not shown,
// the first or the last.
void cycle_focus(GitClientApp& app, int step);

// The list or view under a press; None elsewhere (text inputs and cards focus themselves).
[[nodiscard]] FocusRegion region_at(const GitClientApp& app, orvo_ui::Point at);

// Where the focus mark goes in the last frame; nothing without a focused region, for a region not
// drawn, for the cards (which outline themselves) and for a text input that shows its caret.
[[nodiscard]] std::optional<orvo_ui::Rect> focus_mark_rect(const GitClientApp& app);

[[nodiscard]] orvo_ui::Color focus_mark_colour(const orvo_ui::Theme& theme);

void draw_focus_mark(const GitClientApp& app, const PaintContext& paint);

} // namespace git_client::ui
