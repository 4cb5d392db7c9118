// Push buttons with a centred label, painted in one of a few variants.
#pragma once

#include "orvo_ui/base/geometry.hpp"

#include <cstdint>
#include <string_view>

namespace orvo_ui {

class Scene;
class TextRenderer;
struct Theme;

// The numeric values are stable codes that callers may store or pass through.
enum class ButtonVariant : uint8_t {
    Secondary = 0,   // neutral raised card, primary text: ordinary actions
    Primary = 1,     // filled with the accent colour: the main action of a place
    Danger = 2,      // filled with the deleted colour: a destructive action about to happen
    QuietDanger = 4, // no fill, deleted-colour label and outline: a destructive action at rest
};

struct Button {
    std::string_view label;
    Rect rect;
    ButtonVariant variant = ButtonVariant::Secondary;
    double text_size = 13;
    uint8_t weight = 1;
    double radius = 6;
    bool hovered = false;
    // A disabled button is drawn faded and ignores hovering.
    bool disabled = false;

    // The label is centred and elided when the button is too narrow for it.
    void paint(Scene& scene, TextRenderer& text, const Theme& theme) const;
};

} // namespace orvo_ui
