/*
 * Sizes the changes pane and the diff view from the text renderer. Each size is a measured line
 * height plus fixed room, held to a floor so that a small font still gives usable rows.
 * measure_pane adds its parts into the commit box height. measure_diff sizes the line number
 * columns from the digit count of the largest line number.
 */
#include "ui/changes/changes_metrics.hpp"

#include <algorithm>
#include <string>

namespace git_client::ui {

double line_height(orvo_ui::TextRenderer& text, double size, uint8_t weight) {
    return text.measure_weighted("Ag", size, weight).height;
}

PaneMetrics measure_pane(orvo_ui::TextRenderer& text, const orvo_ui::Theme& theme) {
    PaneMetrics m;
    m.padding = theme.pane_padding;
    m.row_gap = theme.small_gap;
    // A measured height of 15 gives 27, which the floor lifts to 30; a height of 20 gives 32.
    m.row_height = std::max(line_height(text, 12.5, 1) + 12, 30.0);
    m.header_height = std::max(line_height(text, 12, 2) + 12, 30.0);
    m.chip_height = std::max(line_height(text, 10) + 6, 22.0);
    m.identity_height = std::max(line_height(text, 11.5), 22.0);
    m.input_height = std::max(line_height(text, 13) + 16, 34.0);
    m.description_height = m.input_height;
    m.button_height = std::max(line_height(text, 12, 2) + 12, 30.0);
    // From top to bottom: padding, identity row, 10 of gap, summary input, summary_gap, the
    // one-line description, 10 of gap, button, padding.
    m.box_height = m.padding + m.identity_height + 10 + m.input_height + summary_gap +
                   m.description_height + 10 + m.button_height + m.padding;
    return m;
}

int number_digits(uint32_t largest_line_number) {
    int digits = 1;
    // Adds one digit for each division while n is at least 10. So 7 gives 1, raised to the minimum
    // of 2; 1234 gives 4; 0 gives 2.
    for (uint32_t n = largest_line_number; n >= 10; n /= 10)
        ++digits;
    return std::max(digits, 2);
}

DiffMetrics measure_diff(orvo_ui::TextRenderer& text, const orvo_ui::Theme& theme,
                         uint32_t largest_line_number) {
    const orvo_ui::TextStyle code = orvo_ui::TextStyle::code(code_size);
    const double p = theme.small_padding;
    const double h = text.measure_styled("M", code).height;
    DiffMetrics m;
    m.line_height = std::max(h + 2, 18.0);
    // Centres the glyph box in the row: h of 14 gives line_height 18 (floor) and offset 2.
    m.text_offset = (m.line_height - h) / 2;
    m.char_width = text.measure_styled("0", code).width;
    m.number_width =
        text.measure_styled(
                std::string(static_cast<size_t>(number_digits(largest_line_number)), '0'), code)
            .width;
    // Both number columns hold the same measured width, but the new column's floor is 4 wider.
    m.old_column = std::max(2 * p + m.number_width, 40.0);
    m.new_column = std::max(2 * p + m.number_width, 44.0);
    m.code_start = std::max(3 * p + m.old_column + m.new_column, 96.0);
    m.bar_height = std::max(line_height(text, 13, 1) + 18, 36.0);
    return m;
}

} // namespace git_client::ui
