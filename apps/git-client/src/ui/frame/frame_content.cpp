// The content area below the header: the panes of the current screen, and in narrow layouts the
// scrim with the side pane sliding over it.
#include "ui/frame/focus_regions.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/frame_parts.hpp"
#include "ui/frame/panes.hpp"

namespace git_client::ui {
namespace {

// The pane never paints outside the share of the width the flap gives it.
template <typename Draw>
void draw_clipped(const PaintContext& paint, const orvo_ui::Rect& rect, Draw&& draw) {
    paint.scene.push_clip(rect);
    draw();
    paint.scene.pop_clip();
}

void draw_main(GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& area) {
    switch (app.screen()) {
    case Screen::Changes:
        draw_diff_area(app, paint, area);
        return;
    case Screen::History:
        draw_commit_detail(app, paint, area);
        return;
    case Screen::Branches:
        draw_refs_screen(app, paint, area);
        return;
    }
}

void draw_side(GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& side) {
    draw_clipped(paint, side, [&] {
        if (app.screen() == Screen::Changes)
            draw_changes_pane(app, paint, side);
        else
            draw_commit_list(app, paint, side);
    });
}

} // namespace

void draw_content(GitClientApp& app, const PaintContext& paint, const HeaderLayout& header) {
    const orvo_ui::nav_split::FlapState& flap = app.flap();
    const bool narrow = app.narrow();
    const ContentLayout layout = content_layout(app.bounds(), header.height, app.screen(), narrow,
                                                flap.reveal(), flap.slide());
    app.frame().content_main = layout.main;
    draw_clipped(paint, layout.main, [&] { draw_main(app, paint, layout.main); });
    if (!layout.overlay) {
        if (!layout.side.empty())
            draw_side(app, paint, layout.side);
        draw_focus_mark(app, paint);
        return;
    }
    if (!layout.scrim.empty())
        paint.scene.fill_rect(layout.scrim, paint.theme.scrim.with_opacity(layout.scrim_reveal));
    if (!layout.side.empty())
        draw_side(app, paint, layout.side);
    draw_focus_mark(app, paint);
    if (flap.is_open() && !header.navigation_toggle.empty())
        draw_navigation_toggle(app, paint, header.navigation_toggle);
}

} // namespace git_client::ui
