/*
 * Wraps a text into visual lines. The text is first split at each line feed, then each piece is
 * measured by its caret stops and broken by width in break_line. Each visual line keeps offsets
 * into the whole text and x values measured from its own left edge. line_of_offset, x_in_line and
 * offset_near then convert between offsets, lines and x positions.
 */
#include "orvo_ui/widgets/text_lines.hpp"

#include <algorithm>
#include <cmath>

namespace orvo_ui {
namespace {

// Breaks one line of the text (bytes [from, to) of `text`, with its stops from x 0) into visual
// lines no wider than `width`.
void break_line(std::string_view text, const std::vector<CaretStop>& stops, size_t from,
                double width, std::vector<VisualLine>& out) {
    size_t first = 0; // index into stops of the current visual line's start
    while (true) {
        const double left = stops[first].x;
        size_t last = first;
        // Widens the line one stop at a time while the stop still fits the width from the line's
        // left.
        while (last + 1 < stops.size() && stops[last + 1].x - left <= width)
            ++last;
        if (last + 1 >= stops.size()) {
            last = stops.size() - 1;
        } else {
            // Break after the last space that fits; a line without one breaks where it must.
            size_t space = last;
            // Tests the byte before each stop, so a break falls just after a space.
            while (space > first && text[from + stops[space].byte - 1] != ' ')
                --space;
            if (space > first)
                last = space;
            else if (last == first)
                last = first + 1;
        }
        VisualLine line;
        line.start = from + stops[first].byte;
        line.end = from + stops[last].byte;
        for (size_t i = first; i <= last; ++i)
            line.stops.push_back({from + stops[i].byte, stops[i].x - left});
        out.push_back(std::move(line));
        if (last + 1 >= stops.size())
            return;
        // The next line starts at the break stop, so a break offset ends one line and starts the
        // next.
        first = last;
    }
}

} // namespace

std::vector<VisualLine> wrap_visual_lines(TextRenderer& renderer, std::string_view text,
                                          const TextStyle& style, double width) {
    std::vector<VisualLine> lines;
    size_t from = 0;
    while (true) {
        const size_t feed = text.find('\n', from);
        const size_t to = feed == std::string_view::npos ? text.size() : feed;
        std::vector<CaretStop> stops = renderer.caret_stops(text.substr(from, to - from), style);
        // An empty piece still gets a stop, so an empty line or a trailing line feed yields a
        // visual line.
        if (stops.empty())
            stops.push_back({0, 0});
        break_line(text, stops, from, width, lines);
        if (feed == std::string_view::npos)
            return lines;
        from = feed + 1;
    }
}

size_t line_of_offset(const std::vector<VisualLine>& lines, size_t offset) {
    // A linear scan; an offset equal to the next line's start belongs to that next line.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (offset < lines[i + 1].start)
            return i;
    return lines.empty() ? 0 : lines.size() - 1;
}

double x_in_line(const VisualLine& line, size_t offset) {
    const auto after = std::upper_bound(line.stops.begin(), line.stops.end(), offset,
                                        [](size_t o, const CaretStop& s) { return o < s.byte; });
    return after == line.stops.begin() ? 0 : std::prev(after)->x;
}

size_t offset_near(const VisualLine& line, double x) {
    // A line without stops maps every x to its start.
    if (line.stops.empty())
        return line.start;
    const auto nearest = std::min_element(line.stops.begin(), line.stops.end(),
                                          [x](const CaretStop& a, const CaretStop& b) {
                                              return std::abs(a.x - x) < std::abs(b.x - x);
                                          });
    return nearest->byte;
}

} // namespace orvo_ui
