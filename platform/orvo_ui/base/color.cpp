/*
 * Converts channels between bytes and fractions and computes sRGB luminance, channel-wise mixing
 * and contrast ratios.
 */
#include "orvo_ui/base/color.hpp"

#include <algorithm>
#include <cmath>

namespace orvo_ui {
namespace {

uint8_t to_byte(double value) {
    // Clamps to 0..1 before scaling and rounds to nearest, so out-of-range input never wraps; 0.5
    // gives lround(127.5) = 128.
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

double linear(uint8_t channel) {
    const double c = channel / 255.0;
    // Undoes the sRGB curve: a linear segment for dark values up to 0.04045, a 2.4 power curve
    // above it.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

Color Color::from_floats(double red, double green, double blue, double alpha) {
    return {to_byte(red), to_byte(green), to_byte(blue), to_byte(alpha)};
}

Color Color::with_opacity(double opacity) const {
    return with_alpha(to_byte(alpha_f() * opacity));
}

double Color::luminance() const {
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

Color mix(Color from, Color to, double t) {
    const double k = std::clamp(t, 0.0, 1.0);
    // Channels promote to int, so b - a may be negative when fading down; with k 0.5 from 0 to 255
    // a channel becomes 128.
    const auto lerp = [k](uint8_t a, uint8_t b) { return to_byte((a + (b - a) * k) / 255.0); };
    return {lerp(from.r, to.r), lerp(from.g, to.g), lerp(from.b, to.b), lerp(from.a, to.a)};
}

double contrast_ratio(Color a, Color b) {
    const double la = a.luminance();
    const double lb = b.luminance();
    // Adding 0.05 to both keeps the ratio finite for black; black against white gives 1.05 / 0.05
    // = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace orvo_ui
