// Paints the command palette over the application's frame: a scrim, the panel and the parts of
// the current step where the layout put them.
#pragma once

#include "orvo_ui/base/text_style.hpp"
#include "orvo_ui/palette/palette_layout.hpp"
#include "orvo_ui/palette/palette_session.hpp"

#include <string>
#include <vector>

namespace orvo_ui {

class Scene;
class TextInput;
class TextRenderer;
struct Theme;

// Texts of the palette's parts that the accessibility tree repeats.
inline constexpr std::string_view palette_cancel_label = "Cancel";
inline constexpr std::string_view palette_empty_text = "No matching actions";
// The notice is wrapped to the panel before the layout, in this style.
inline constexpr TextStyle palette_notice_style = TextStyle::plain(12.5);

struct PaletteView {
    const PaletteSession& session;
    const PaletteLayout& layout;
    // The input the step shows (the filter or the value), already given its rectangle; none in
    // the steps without one.
    TextInput* input;
    // The notice wrapped to the panel.
    const std::vector<std::string>& notice_lines;
};

// The confirmation's question for an action label.
[[nodiscard]] std::string palette_question(std::string_view label);

void paint_palette(Scene& scene, TextRenderer& text, const Theme& theme, const Rect& bounds,
                   const PaletteView& view);

} // namespace orvo_ui
