/*
 * Builds the Tab order of focus regions from the current screen and the flap's state, and maps a
 * press or the focus mark to the rectangles the last frame stored in FrameMemory. cycle_focus
 * walks the list from focus_order, and focus_mark_rect checks the same list, so a region that Tab
 * cannot reach never gets a mark either. draw_focus_mark reads the list, content and input
 * rectangles recorded during drawing, so it has to run after the panes have drawn, as draw_content
 * calls it.
 */
#include "ui/frame/focus_regions.hpp"

#include "app/git_client_app.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/frame_parts.hpp"

#include <algorithm>

namespace git_client::ui {
namespace {

// The outline's stroke width and corner radius; draw_focus_mark insets by half the width so the
// whole stroke falls inside the region.
constexpr double mark_width = 1.5;
constexpr double mark_radius = 6;
// Around a text input the mark leaves the input's own outline a little room.
constexpr double input_margin = 3;

// The side pane's regions take part exactly while the flap reports itself open.
bool side_shown(const GitClientApp& app) {
    return app.flap().is_open();
}

// The main area drops out only while overlay_open holds: narrow layout, flap open, and a screen
// other than Branches.
bool main_shown(const GitClientApp& app) {
    return !overlay_open(app);
}

// An empty rectangle means the region was not laid out this frame, since forget_hit_rectangles
// empties them first, so it yields no mark.
std::optional<orvo_ui::Rect> drawn(const orvo_ui::Rect& rect) {
    return rect.empty() ? std::nullopt : std::optional(rect);
}

} // namespace

// Example: narrow Changes screen with the flap open gives ChangeLists, CommitBox,
// CommitDescription and no Diff; with the flap closed only Diff; wide with the flap open, all
// four.
std::vector<FocusRegion> focus_order(const GitClientApp& app) {
    if (app.in_mode<NoRepository>())
        return {FocusRegion::RepositoryPath};
    std::vector<FocusRegion> order;
    switch (app.screen()) {
    case Screen::Changes:
        if (side_shown(app))
            order = {FocusRegion::ChangeLists, FocusRegion::CommitBox,
                     FocusRegion::CommitDescription};
        if (main_shown(app))
            order.push_back(FocusRegion::Diff);
        return order;
    case Screen::History:
        if (side_shown(app))
            order = {FocusRegion::HistoryFilter, FocusRegion::CommitList};
        if (main_shown(app))
            order.push_back(FocusRegion::CommitDetail);
        return order;
    // Branches ignores the flap: all five regions are always listed.
    case Screen::Branches:
        return {FocusRegion::BranchBox, FocusRegion::BranchesCard, FocusRegion::TagsCard,
                FocusRegion::StashesCard, FocusRegion::RemotesCard};
    }
    return order;
}

void cycle_focus(GitClientApp& app, int step) {
    const std::vector<FocusRegion> order = focus_order(app);
    if (order.empty())
        return;
    // From index i the next is (i + step % count + count) % count; adding count keeps it
    // non-negative, because % keeps the sign of its left side. Example with four regions: index 3,
    // step +1 gives 0; index 0, step -1 gives 3.
    const auto count = static_cast<long long>(order.size());
    // Not found when the focused region is None or hidden; then +1 starts at the first region and
    // -1 at the last.
    const auto current = std::ranges::find(order, app.focused_region());
    long long next = step > 0 ? 0 : count - 1;
    if (current != order.end())
        next = ((current - order.begin()) + step % count + count) % count;
    app.focus_region(order[static_cast<size_t>(next)]);
}

// The side list is tested before the main area, and while the overlay is open the main area is not
// tested, so a press beside the side list lands in no region.
FocusRegion region_at(const GitClientApp& app, orvo_ui::Point at) {
    if (app.in_mode<NoRepository>())
        return FocusRegion::None;
    const FrameMemory& frame = app.frame();
    switch (app.screen()) {
    case Screen::Changes:
        if (side_shown(app) && frame.changes.list.contains(at))
            return FocusRegion::ChangeLists;
        if (main_shown(app) && frame.content_main.contains(at))
            return FocusRegion::Diff;
        return FocusRegion::None;
    case Screen::History:
        if (side_shown(app) && frame.history.list.contains(at))
            return FocusRegion::CommitList;
        if (main_shown(app) && frame.content_main.contains(at))
            return FocusRegion::CommitDetail;
        return FocusRegion::None;
    case Screen::Branches:
        return FocusRegion::None;
    }
    return FocusRegion::None;
}

std::optional<orvo_ui::Rect> focus_mark_rect(const GitClientApp& app) {
    const FrameMemory& frame = app.frame();
    // A hidden region keeps the rectangles of the last frame that drew it.
    const std::vector<FocusRegion> shown = focus_order(app);
    // Checked first because a hidden region still holds old rectangles that would otherwise place
    // the mark.
    if (std::ranges::find(shown, app.focused_region()) == shown.end())
        return std::nullopt;
    switch (app.focused_region()) {
    case FocusRegion::ChangeLists:
        return drawn(frame.changes.list);
    case FocusRegion::Diff:
    case FocusRegion::CommitDetail:
        return drawn(frame.content_main);
    case FocusRegion::CommitList:
        return drawn(frame.history.list);
    // A text input is marked only while no input holds the keyboard; the negative inset grows its
    // rectangle by input_margin on every side, for example 200×30 to 206×36.
    case FocusRegion::CommitBox:
        if (app.focused_input() != FocusedInput::None)
            return std::nullopt;
        return drawn(app.commit_input().rect().inset(-input_margin));
    case FocusRegion::CommitDescription:
        if (app.focused_input() != FocusedInput::None)
            return std::nullopt;
        return drawn(app.description_input().rect().inset(-input_margin));
    case FocusRegion::BranchBox:
        if (app.focused_input() != FocusedInput::None)
            return std::nullopt;
        return drawn(app.branch_input().rect().inset(-input_margin));
    case FocusRegion::HistoryFilter:
        if (app.focused_input() != FocusedInput::None)
            return std::nullopt;
        return drawn(app.history_filter_input().rect().inset(-input_margin));
    // These regions get no mark here; the cards outline themselves.
    case FocusRegion::None:
    case FocusRegion::BranchesCard:
    case FocusRegion::TagsCard:
    case FocusRegion::StashesCard:
    case FocusRegion::RemotesCard:
    case FocusRegion::RepositoryPath:
        return std::nullopt;
    }
    return std::nullopt;
}

orvo_ui::Color focus_mark_colour(const orvo_ui::Theme& theme) {
    return theme.accent;
}

void draw_focus_mark(const GitClientApp& app, const PaintContext& paint) {
    const std::optional<orvo_ui::Rect> rect = focus_mark_rect(app);
    // No focused region, or one not drawn: nothing is painted.
    if (!rect)
        return;
    // Inside the region, so that the pane's clip and the neighbouring pane leave it whole.
    paint.scene.stroke_round(rect->inset(mark_width / 2), mark_radius, mark_width,
                             focus_mark_colour(paint.theme));
}

} // namespace git_client::ui
