/*
 * Sizes and paints a short label on a rounded pill. `label_pill_size` measures the text and adds
 * the side padding on each side. `paint_label_pill` fills the rectangle with corners of half its
 * height, elides the label to the width inside the padding, and centres the drawn line vertically.
 */
#include "ui/frame/label_pill.hpp"

#include <algorithm>

namespace git_client::ui {
namespace {

constexpr double side_padding = 6;

} // namespace

double pill_height(double line_height, double text_size) {
    // With a 16-high line and 12-point text this gives max(18.5, 18) = 18.5, so the line height
    // decides; with a tight 12-high line the text-size floor of 18 wins.
    return std::max(line_height + 2.5, text_size + 6);
}

orvo_ui::Size label_pill_size(orvo_ui::TextRenderer& text, std::string_view label,
                              const orvo_ui::TextStyle& style) {
    const orvo_ui::TextSize size = text.measure_styled(label, style);
    return {size.width + 2 * side_padding, pill_height(size.height, style.size)};
}

void paint_label_pill(const PaintContext& paint, const orvo_ui::Rect& rect, std::string_view label,
                      const orvo_ui::TextStyle& style, orvo_ui::Color fill, orvo_ui::Color ink) {
    paint.scene.fill_round(rect, rect.h / 2, fill);
    const std::string shown =
        paint.text.elide_to_width_style(label, style, rect.w - 2 * side_padding);
    const double line = paint.text.measure_styled(shown, style).height;
    paint.text.draw_text_styled(paint.scene, shown,
                                {rect.x + side_padding, rect.y + (rect.h - line) / 2}, style, ink);
}

} // namespace git_client::ui
