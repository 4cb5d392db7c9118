// Plane geometry in logical pixels: points, sizes and axis-aligned rectangles, with the few
// helpers that layout code needs (containment, insets, splits).
#pragma once

#include <utility>

namespace orvo_ui {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

// x, y is the top-left corner; w and h may be zero or negative, which makes the rectangle empty.
struct Rect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    [[nodiscard]] static Rect from_edges(double left, double top, double right, double bottom) {
        return {left, top, right - left, bottom - top};
    }
    [[nodiscard]] double left() const { return x; }
    [[nodiscard]] double top() const { return y; }
    [[nodiscard]] double right() const { return x + w; }
    [[nodiscard]] double bottom() const { return y + h; }
    [[nodiscard]] Point centre() const { return {x + w / 2, y + h / 2}; }
    [[nodiscard]] Size size() const { return {w, h}; }
    [[nodiscard]] bool empty() const { return w <= 0 || h <= 0; }

    // Half-open on the right and bottom edges, so that adjacent rectangles never both match;
    // an empty rectangle matches nothing.
    [[nodiscard]] bool contains(Point p) const;
    [[nodiscard]] bool intersects(const Rect& other) const;
    [[nodiscard]] Rect intersected(const Rect& other) const;

    // Moves every edge inwards (negative values grow the rectangle). The result never has a
    // negative width or height.
    [[nodiscard]] Rect inset(double dx, double dy) const;
    [[nodiscard]] Rect inset(double d) const { return inset(d, d); }
    [[nodiscard]] Rect translated(double dx, double dy) const { return {x + dx, y + dy, w, h}; }

    bool operator==(const Rect&) const = default;
};

// Cuts a rectangle in two along one axis. The cut is clamped to the rectangle, so both parts
// are always inside it.
[[nodiscard]] std::pair<Rect, Rect> split_left(const Rect& r, double left_width);
[[nodiscard]] std::pair<Rect, Rect> split_right(const Rect& r, double right_width);
[[nodiscard]] std::pair<Rect, Rect> split_top(const Rect& r, double top_height);
[[nodiscard]] std::pair<Rect, Rect> split_bottom(const Rect& r, double bottom_height);

} // namespace orvo_ui
