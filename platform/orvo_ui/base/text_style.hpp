// How a run of text is set: size in logical pixels, weight step and font family.
#pragma once

#include <cstdint>

namespace orvo_ui {

enum class FontFamily : uint8_t {
    Interface, // proportional interface face (Inter, falling back to DejaVu Sans)
    Code,      // monospaced code face (JetBrains Mono, falling back to DejaVu Sans Mono)
};

struct TextStyle {
    double size = 13;
    // 0 regular, 1 medium, 2 semibold, 3 bold; larger values read as 3.
    uint8_t weight = 0;
    FontFamily family = FontFamily::Interface;

    [[nodiscard]] static constexpr TextStyle plain(double size) { return {size, 0}; }
    [[nodiscard]] static constexpr TextStyle weighted(double size, uint8_t weight) {
        return {size, weight};
    }
    [[nodiscard]] static constexpr TextStyle code(double size) {
        return {size, 0, FontFamily::Code};
    }

    bool operator==(const TextStyle&) const = default;
};

} // namespace orvo_ui
