/*
 * Records one frame's drawing commands in call order, which is the paint order, dropping shapes
 * that would put no ink down. A count of open clips keeps pops from outnumbering pushes. texts()
 * reads the text commands back in that same order.
 */
#include "orvo_ui/base/scene.hpp"

#include <utility>

namespace orvo_ui {
namespace {

// Shapes with no area or no ink change nothing; skipping them keeps frames short.
bool invisible(const Rect& rect, Color color) {
    return rect.empty() || color.a == 0;
}

} // namespace

void Scene::fill_rect(const Rect& rect, Color color) {
    if (!invisible(rect, color))
        commands_.emplace_back(draw::FillRect{rect, color});
}

void Scene::fill_round(const Rect& rect, double radius, Color color) {
    if (!invisible(rect, color))
        commands_.emplace_back(draw::FillRound{rect, radius, color});
}

void Scene::stroke_round(const Rect& rect, double radius, double width, Color color) {
    if (!invisible(rect, color) && width > 0)
        commands_.emplace_back(draw::StrokeRound{rect, radius, width, color});
}

void Scene::card(const Rect& rect, double radius, Color fill, Color edge, Color shadow) {
    // Only the area is tested: a card with a transparent fill can still show its edge or its
    // shadow.
    if (!rect.empty())
        commands_.emplace_back(draw::Card{rect, radius, fill, edge, shadow});
}

void Scene::stroke_line(Point from, Point to, double width, Color color) {
    // Lines, curves and circles have no rectangle to test; a zero or negative width (or radius,
    // for circles) draws nothing.
    if (color.a != 0 && width > 0)
        commands_.emplace_back(draw::Line{from, to, width, color});
}

void Scene::stroke_cubic(Point from, Point control_1, Point control_2, Point to, double width,
                         Color color) {
    if (color.a != 0 && width > 0)
        commands_.emplace_back(draw::Cubic{from, control_1, control_2, to, width, color});
}

void Scene::fill_circle(Point centre, double radius, Color color) {
    if (color.a != 0 && radius > 0)
        commands_.emplace_back(draw::Circle{centre, radius, color});
}

void Scene::text(std::string text, Point origin, const TextStyle& style, Color color) {
    if (!text.empty() && color.a != 0)
        commands_.emplace_back(draw::Text{std::move(text), origin, style, color});
}

void Scene::push_clip(const Rect& rect) {
    // Recorded even for an empty rectangle, since by the header's rule it must still narrow the
    // clip for everything drawn up to its pop.
    commands_.emplace_back(draw::PushClip{rect});
    ++open_clips_;
}

void Scene::pop_clip() {
    // The count keeps PopClip commands from outnumbering PushClip ones, so the painter never pops
    // a clip nobody pushed.
    if (open_clips_ == 0)
        return;
    commands_.emplace_back(draw::PopClip{});
    --open_clips_;
}

std::vector<std::string> Scene::texts() const {
    std::vector<std::string> result;
    for (const auto& command : commands_)
        if (const auto* text = std::get_if<draw::Text>(&command))
            result.push_back(text->text);
    return result;
}

} // namespace orvo_ui
