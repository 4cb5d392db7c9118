// Round avatars showing a person's initials on a colour.
#pragma once

#include "orvo_ui/base/color.hpp"
#include "orvo_ui/base/geometry.hpp"

#include <string>
#include <string_view>

namespace orvo_ui {

class Scene;
class TextRenderer;

struct Avatar {
    std::string initials;
    Color color;

    // Up to two capital letters: the first letter of the first word and of the last word
    // ("Ada Lovelace" → "AL", "ada" → "A"); empty when the name has no letter or digit.
    [[nodiscard]] static std::string initials_for_name(std::string_view name);

    // A filled circle inscribed in the square part of the rectangle, initials centred in white.
    void draw_at(Scene& scene, TextRenderer& text, const Rect& rect) const;
};

} // namespace orvo_ui
