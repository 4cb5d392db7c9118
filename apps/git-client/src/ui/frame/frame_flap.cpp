// The navigation flap's animation and its toggle button.
#include "orvo_ui/widgets/surface.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/frame_parts.hpp"

namespace git_client::ui {
namespace {

constexpr double toggle_radius = 8;
constexpr double bar_inset = 8;
constexpr double bar_height = 2;
constexpr double bar_pitch = 6;
constexpr double bars_height = 14; // from the top of the first bar to the bottom of the third

} // namespace

// The side pane overlays the main area only when narrow, with the flap open, and never on
// Branches.
bool overlay_open(const GitClientApp& app) {
    return app.screen() != Screen::Branches && app.narrow() && app.flap().is_open();
}

// Steps the flap's animation by the time taken since the previous frame.
void advance_flap(GitClientApp& app, GitClientApp::Clock::time_point now) {
    app.flap().step(app.take_frame_interval(now));
}

// Open: an accent fill with white bars. Closed: a card, with the hover fill and brighter bars
// while hovered.
void draw_navigation_toggle(const GitClientApp& app, const PaintContext& paint,
                            const orvo_ui::Rect& rect) {
    const orvo_ui::Theme& theme = paint.theme;
    const bool open = app.flap().is_open();
    const bool hovered = app.frame().hovered == FrameControl::NavigationToggle;
    orvo_ui::Color bar_color = theme.secondary_text;
    if (open) {
        paint.scene.fill_round(rect, toggle_radius, theme.accent);
        bar_color = orvo_ui::white;
    } else {
        orvo_ui::surface::card(paint.scene, theme, rect, toggle_radius,
                               hovered ? hovered_control_fill(theme) : theme.raised);
        if (hovered)
            bar_color = theme.text;
    }
    // Three 2-high bars at a 6 pitch span 14, so top centres them: a 32-high rect puts the first
    // bar 9 below its top. Each bar is inset 8 from both sides.
    const double top = rect.top() + (rect.h - bars_height) / 2;
    for (int bar = 0; bar < 3; ++bar)
        paint.scene.fill_round(
            {rect.left() + bar_inset, top + bar * bar_pitch, rect.w - 2 * bar_inset, bar_height},
            bar_height / 2, bar_color);
}

} // namespace git_client::ui
