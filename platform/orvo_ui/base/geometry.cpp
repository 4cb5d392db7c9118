/*
 * Implements rectangle containment and overlap tests, and the insets and splits that layout uses.
 * Insets and splits clamp, so their results never have a negative width or height.
 */
#include "orvo_ui/base/geometry.hpp"

#include <algorithm>

namespace orvo_ui {

bool Rect::contains(Point p) const {
    return !empty() && p.x >= x && p.x < right() && p.y >= y && p.y < bottom();
}

bool Rect::intersects(const Rect& other) const {
    // Disjoint rectangles give intersected a negative width or height and merely touching ones
    // give zero; empty() treats both as no overlap.
    return !intersected(other).empty();
}

Rect Rect::intersected(const Rect& other) const {
    return from_edges(std::max(left(), other.left()), std::max(top(), other.top()),
                      std::min(right(), other.right()), std::min(bottom(), other.bottom()));
}

Rect Rect::inset(double dx, double dy) const {
    const double new_w = std::max(0.0, w - 2 * dx);
    const double new_h = std::max(0.0, h - 2 * dy);
    // Shrinks around the centre; an inset beyond half the size collapses that side to zero at the
    // middle, e.g. w 10 with dx 8 gives width 0 at x + 5.
    return {x + (w - new_w) / 2, y + (h - new_h) / 2, new_w, new_h};
}

std::pair<Rect, Rect> split_left(const Rect& r, double left_width) {
    // A rectangle of negative width clamps the cut to 0, so both parts get width 0 rather than a
    // negative one.
    const double cut = std::clamp(left_width, 0.0, std::max(0.0, r.w));
    return {{r.x, r.y, cut, r.h}, {r.x + cut, r.y, std::max(0.0, r.w - cut), r.h}};
}

std::pair<Rect, Rect> split_right(const Rect& r, double right_width) {
    // Cuts at the remaining width: width 100 with right_width 30 cuts at 70, and right_width over
    // 100 cuts at 0, leaving the right part the whole rectangle.
    return split_left(r, r.w - right_width);
}

std::pair<Rect, Rect> split_top(const Rect& r, double top_height) {
    const double cut = std::clamp(top_height, 0.0, std::max(0.0, r.h));
    return {{r.x, r.y, r.w, cut}, {r.x, r.y + cut, r.w, std::max(0.0, r.h - cut)}};
}

std::pair<Rect, Rect> split_bottom(const Rect& r, double bottom_height) {
    // Same as split_right vertically: height 100 with bottom_height 30 puts the cut at 70.
    return split_top(r, r.h - bottom_height);
}

} // namespace orvo_ui
