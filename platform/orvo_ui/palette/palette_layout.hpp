// Where the command palette's parts go: a panel centred in the window (narrower windows keep a
// margin), stacked top-down from the step's content. Pure arithmetic, so that the geometry is
// checked without pixels.
#pragma once

#include "orvo_ui/base/geometry.hpp"
#include "orvo_ui/palette/palette_session.hpp"

#include <cstddef>

namespace orvo_ui {

inline constexpr double palette_width = 600;
inline constexpr double palette_margin = 12;
inline constexpr double palette_height_share = 0.6;
inline constexpr double palette_padding = 12;
inline constexpr double palette_row_height = 32;
inline constexpr double palette_input_height = 36;
inline constexpr double palette_line_height = 20;
inline constexpr double palette_button_height = 32;

// What the step shows, measured beforehand.
struct PaletteContent {
    PaletteStep step = PaletteStep::List;
    size_t rows = 0;
    size_t notice_lines = 0;
    size_t progress_lines = 0;
    double cancel_width = 0;
    double confirm_width = 0;
};

// Rectangles of the parts a step shows; the others are empty.
struct PaletteLayout {
    Rect panel;
    Rect title;   // the chosen action (value, confirmation and running steps)
    Rect caption; // the value's label above the input; the resource of a confirmation
    Rect detail;  // the confirmation's warning
    Rect input;
    Rect notice;
    Rect list;
    Rect progress;
    Rect cancel;
    Rect confirm;
    Rect footer;
    // Whole rows the list has room for (at least one).
    size_t page_rows = 1;
};

// The panel's width in a window of that width: the preferred width or the window less margins.
[[nodiscard]] double palette_panel_width(double window_width);

[[nodiscard]] PaletteLayout palette_layout(const Rect& bounds, const PaletteContent& content);

// The rectangle of the row at `offset` rows below the first one shown.
[[nodiscard]] Rect palette_row_rect(const PaletteLayout& layout, size_t offset);

} // namespace orvo_ui
