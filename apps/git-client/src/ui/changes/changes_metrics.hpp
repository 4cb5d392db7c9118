// The sizes of the changes pane and of the diff view, measured from the text renderer once per
// frame (the renderer caches widths, so this is cheap) and kept for the input handlers.
#pragma once

#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/widgets/theme.hpp"

#include <cstdint>

namespace git_client::ui {

// Line height at a size and weight: the height of "Ag".
[[nodiscard]] double line_height(orvo_ui::TextRenderer& text, double size, uint8_t weight = 0);

// Between the summary and the description of the commit box.
inline constexpr double summary_gap = 6;

struct PaneMetrics {
    double padding = 14;            // P, the theme's pane padding
    double row_height = 30;         // a file row
    double row_gap = 8;             // between file rows
    double header_height = 30;      // a section header
    double chip_height = 22;        // the count chip of a section header
    double identity_height = 22;    // the identity row of the commit box (t)
    double input_height = 34;       // the commit summary input
    double description_height = 34; // the description input, while it shows one line
    double button_height = 30;      // the commit button
    double box_height = 180;        // the whole commit box, while the description shows one line

    bool operator==(const PaneMetrics&) const = default;
};

[[nodiscard]] PaneMetrics measure_pane(orvo_ui::TextRenderer& text, const orvo_ui::Theme& theme);

// The code text of the diff: size and style shared by numbers, prefixes and lines.
inline constexpr double code_size = 12.5;

struct DiffMetrics {
    double line_height = 18;  // L, one diff row
    double text_offset = 0;   // from a row's top to the top of its text's line box
    double char_width = 7.5;  // advance of one column of the code face
    double number_width = 15; // w, the widest line number in the diff
    double old_column = 40;   // width of the old line number column
    double new_column = 44;   // width of the new line number column
    double code_start = 96;   // x of the prefix, from the area's left edge
    double bar_height = 36;   // the file bar above the diff

    bool operator==(const DiffMetrics&) const = default;
};

// Decimal digits of the largest line number, at least 2.
[[nodiscard]] int number_digits(uint32_t largest_line_number);

[[nodiscard]] DiffMetrics measure_diff(orvo_ui::TextRenderer& text, const orvo_ui::Theme& theme,
                                       uint32_t largest_line_number);

} // namespace git_client::ui
