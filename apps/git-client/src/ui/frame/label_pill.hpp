// A short text on a filled pill: decoration chips, counts and tag names.
#pragma once

#include "orvo_ui/base/color.hpp"
#include "orvo_ui/base/geometry.hpp"
#include "orvo_ui/base/text_style.hpp"
#include "ui/frame/paint_context.hpp"

#include <string_view>

namespace git_client::ui {

// The text's line height plus a little air, never less than the text size plus 6.
[[nodiscard]] double pill_height(double line_height, double text_size);

// The natural size of a pill: the text width plus its side padding, by the pill height.
[[nodiscard]] orvo_ui::Size label_pill_size(orvo_ui::TextRenderer& text, std::string_view label,
                                            const orvo_ui::TextStyle& style);

// Fills the rounded rectangle and draws the label inside its padding, elided when the
// rectangle is narrower than the label.
void paint_label_pill(const PaintContext& paint, const orvo_ui::Rect& rect, std::string_view label,
                      const orvo_ui::TextStyle& style, orvo_ui::Color fill, orvo_ui::Color ink);

} // namespace git_client::ui
