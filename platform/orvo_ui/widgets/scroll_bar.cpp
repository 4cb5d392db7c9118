/*
 * Scrolling arithmetic and the scroll-bar painter. Offsets are kept within [0, content −
 * viewport], and keys map to steps of a line, a page or an end. rows_in_view turns an offset into
 * the range of row indices to draw. thumb sizes and places the bar from the same offset, content
 * and viewport. Only paint_bar touches the scene.
 */
#include "orvo_ui/widgets/scroll_bar.hpp"

#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/theme.hpp"

#include <algorithm>
#include <cmath>

namespace orvo_ui::scrolling {
namespace {

constexpr double bar_width = 4;
constexpr double bar_inset = 2;    // from the track's right, top and bottom edges
constexpr double least_thumb = 24; // a thumb stays large enough to see on a long list
constexpr uint8_t thumb_alpha = 90;

} // namespace

double limit(double content, double viewport) {
    return std::max(content - viewport, 0.0);
}

double clamp(double offset, double content, double viewport) {
    return std::clamp(offset, 0.0, limit(content, viewport));
}

double reveal(double offset, double top, double bottom, double viewport) {
    // An item above the view, or one taller than it, is aligned at its top. For offset 100 and
    // viewport 200, an item [350, 380) lies below the view and gives 380 − 200 = 180.
    if (top < offset || bottom - top > viewport)
        return top;
    if (bottom > offset + viewport)
        return bottom - viewport;
    return offset;
}

std::optional<Step> step_of(Key key) {
    switch (key) {
    case Key::Up:
        return Step::LineUp;
    case Key::Down:
        return Step::LineDown;
    case Key::PageUp:
        return Step::PageUp;
    case Key::PageDown:
        return Step::PageDown;
    case Key::Home:
        return Step::Start;
    case Key::End:
        return Step::End;
    default:
        return std::nullopt;
    }
}

double stepped(Step step, double offset, double line, double viewport, double limit) {
    // A page is the viewport less one line, but never less than a line: a viewport of 400 with
    // lines of 20 pages by 380.
    const double page = std::max(viewport - line, line);
    double next = offset;
    switch (step) {
    case Step::LineUp:
        next = offset - line;
        break;
    case Step::LineDown:
        next = offset + line;
        break;
    case Step::PageUp:
        next = offset - page;
        break;
    case Step::PageDown:
        next = offset + page;
        break;
    case Step::Start:
        next = 0;
        break;
    case Step::End:
        next = limit;
        break;
    }
    // The upper bound is kept at 0 or more, so std::clamp always receives bounds in order even
    // when the limit passed in is negative.
    return std::clamp(next, 0.0, std::max(0.0, limit));
}

RowSpan rows_in_view(size_t count, double pitch, double row_height, double offset,
                     double viewport) {
    if (count == 0 || pitch <= 0 || viewport <= 0)
        return {};
    const auto index = [&](double row) {
        // Row positions are clamped to [0, count] before the cast, so a negative or too-large
        // value cannot wrap around or run past the list.
        return static_cast<size_t>(std::clamp(row, 0.0, static_cast<double>(count)));
    };
    // A row shows when its bottom is below the viewport's top and its top above its bottom.
    const size_t first = index(std::floor((offset - row_height) / pitch) + 1);
    // For pitch 30, row height 28, offset 100 and viewport 200: first = floor(72 / 30) + 1 = 3 and
    // end = ceil(300 / 30) = 10. Row 2 ends at 88, and row 10 starts exactly at the viewport's
    // bottom.
    return {first, std::max(first, index(std::ceil((offset + viewport) / pitch)))};
}

std::optional<Rect> thumb(const Rect& track, double offset, double content, double viewport) {
    const double range = limit(content, viewport);
    const Rect lane = track.inset(0, bar_inset);
    if (range <= 0 || viewport <= 0 || lane.h <= 0)
        return std::nullopt;
    // The thumb is proportional to viewport/content but no shorter than 24 unless the lane is
    // shorter: a lane of 400 with 200 of 1000 visible gives 80, and with 200 of 10000 it gives 24.
    const double length =
        std::clamp(lane.h * viewport / content, std::min(least_thumb, lane.h), lane.h);
    const double travel = lane.h - length;
    // The thumb's top moves along the free travel in proportion to offset/range.
    const double top = lane.y + travel * std::clamp(offset / range, 0.0, 1.0);
    return Rect{track.right() - bar_inset - bar_width, top, bar_width, length};
}

void paint_bar(Scene& scene, const Theme& theme, const Rect& track, double offset, double content,
               double viewport) {
    if (const std::optional<Rect> bar = thumb(track, offset, content, viewport))
        scene.fill_round(*bar, bar_width / 2, theme.text.with_alpha(thumb_alpha));
}

} // namespace orvo_ui::scrolling
