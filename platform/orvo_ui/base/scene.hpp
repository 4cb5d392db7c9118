// One frame's drawing, recorded as a list of commands in logical pixels. The application builds
// a new scene every frame; the window (or the headless renderer) paints it.
#pragma once

#include "orvo_ui/base/color.hpp"
#include "orvo_ui/base/geometry.hpp"
#include "orvo_ui/base/text_style.hpp"

#include <string>
#include <variant>
#include <vector>

namespace orvo_ui {

// Scale, then translate: a point p lands at p * scale + (dx, dy).
struct Transform {
    double scale = 1;
    double dx = 0;
    double dy = 0;

    [[nodiscard]] Point apply(Point p) const { return {p.x * scale + dx, p.y * scale + dy}; }
    bool operator==(const Transform&) const = default;
};

namespace draw {

struct FillRect {
    Rect rect;
    Color color;
};
struct FillRound {
    Rect rect;
    double radius;
    Color color;
};
struct StrokeRound {
    Rect rect;
    double radius;
    double width;
    Color color;
};
// A raised rounded rectangle: a soft shadow below, the fill and a one-pixel edge.
struct Card {
    Rect rect;
    double radius;
    Color fill;
    Color edge;
    Color shadow;
};
// Straight segment; flat caps, miter limit 4.
struct Line {
    Point from;
    Point to;
    double width;
    Color color;
};
struct Cubic {
    Point from;
    Point control_1;
    Point control_2;
    Point to;
    double width;
    Color color;
};
struct Circle {
    Point centre;
    double radius;
    Color color;
};
// A single line of UTF-8 text; origin is the top-left corner of its line box.
struct Text {
    std::string text;
    Point origin;
    TextStyle style;
    Color color;
};
// Narrows the clip to the intersection with a rectangle until the matching PopClip.
struct PushClip {
    Rect rect;
};
struct PopClip {};

using Command = std::variant<FillRect, FillRound, StrokeRound, Card, Line, Cubic, Circle, Text,
                             PushClip, PopClip>;

} // namespace draw

class Scene {
  public:
    // Applied to every command when the scene is painted.
    void set_base_transform(const Transform& transform) { base_transform_ = transform; }
    [[nodiscard]] const Transform& base_transform() const { return base_transform_; }

    void fill_rect(const Rect& rect, Color color);
    void fill_round(const Rect& rect, double radius, Color color);
    void stroke_round(const Rect& rect, double radius, double width, Color color);
    void card(const Rect& rect, double radius, Color fill, Color edge, Color shadow);
    void stroke_line(Point from, Point to, double width, Color color);
    void stroke_cubic(Point from, Point control_1, Point control_2, Point to, double width,
                      Color color);
    void fill_circle(Point centre, double radius, Color color);
    // Text is normally added through TextRenderer, which knows its metrics.
    void text(std::string text, Point origin, const TextStyle& style, Color color);

    void push_clip(const Rect& rect);
    // A pop without a matching push is ignored; pushes left open end with the scene.
    void pop_clip();

    [[nodiscard]] const std::vector<draw::Command>& commands() const { return commands_; }
    // The texts of all text commands, in drawing order (for tests and diagnostics).
    [[nodiscard]] std::vector<std::string> texts() const;

  private:
    Transform base_transform_;
    std::vector<draw::Command> commands_;
    int open_clips_ = 0;
};

} // namespace orvo_ui
