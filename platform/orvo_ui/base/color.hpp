// Colours as 8-bit RGBA (straight, not premultiplied alpha).
#pragma once

#include <cstdint>

namespace orvo_ui {

struct Color {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;

    // 0xRRGGBB, opaque.
    [[nodiscard]] static constexpr Color hex(uint32_t rgb) {
        return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                static_cast<uint8_t>(rgb), 255};
    }
    // Components from 0 to 1; values outside are clamped.
    [[nodiscard]] static Color from_floats(double r, double g, double b, double a = 1);

    [[nodiscard]] constexpr Color with_alpha(uint8_t alpha) const { return {r, g, b, alpha}; }
    // Scales the present alpha by an opacity from 0 to 1.
    [[nodiscard]] Color with_opacity(double opacity) const;

    [[nodiscard]] double red_f() const { return r / 255.0; }
    [[nodiscard]] double green_f() const { return g / 255.0; }
    [[nodiscard]] double blue_f() const { return b / 255.0; }
    [[nodiscard]] double alpha_f() const { return a / 255.0; }

    // Relative luminance (sRGB), 0 for black and 1 for white; alpha is ignored.
    [[nodiscard]] double luminance() const;

    bool operator==(const Color&) const = default;
};

// Straight interpolation from one colour to another, t from 0 (from) to 1 (to).
[[nodiscard]] Color mix(Color from, Color to, double t);

// Contrast ratio of two opaque colours, from 1 to 21.
[[nodiscard]] double contrast_ratio(Color a, Color b);

inline constexpr Color white = Color::hex(0xFFFFFF);
inline constexpr Color black = Color::hex(0x000000);
inline constexpr Color transparent = {0, 0, 0, 0};

} // namespace orvo_ui
