// The visual lines of a text input that holds several lines: each line of the text broken after
// its last space that fits the width (or mid-word when no space does), with the caret stops of
// every visual line, so that the input can turn offsets into points and points into offsets.
#pragma once

#include "orvo_ui/text/text_renderer.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace orvo_ui {

struct VisualLine {
    size_t start = 0; // byte offsets into the text: [start, end), without the line feed
    size_t end = 0;
    // Offsets start..end with their x from the line's left edge, ascending.
    std::vector<CaretStop> stops;
};

// At least one line, also for an empty text.
[[nodiscard]] std::vector<VisualLine> wrap_visual_lines(TextRenderer& renderer,
                                                        std::string_view text,
                                                        const TextStyle& style, double width);

// The line that shows `offset`: an offset at a break belongs to the line it starts.
[[nodiscard]] size_t line_of_offset(const std::vector<VisualLine>& lines, size_t offset);
// The x of `offset` in its line, and the offset of line `line` nearest to `x`.
[[nodiscard]] double x_in_line(const VisualLine& line, size_t offset);
[[nodiscard]] size_t offset_near(const VisualLine& line, double x);

} // namespace orvo_ui
