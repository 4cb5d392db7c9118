// Scrolling shared by every list and text region: the range an offset may take, the offset that
// brings an item into view, and the thin bar that shows where the view is. Content and viewport
// are lengths along the scrolled axis; offsets count from the content's start.
#pragma once

#include "orvo_ui/base/geometry.hpp"
#include "orvo_ui/base/input_event.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace orvo_ui {

class Scene;
struct Theme;

namespace scrolling {

// The largest offset: the content's end rests at the viewport's end, and content that fits
// does not scroll at all.
[[nodiscard]] double limit(double content, double viewport);
[[nodiscard]] double clamp(double offset, double content, double viewport);

// The offset nearest to `offset` that shows the item [top, bottom) whole, or its top when it is
// taller than the viewport.
[[nodiscard]] double reveal(double offset, double top, double bottom, double viewport);

// What the scrolling keys ask of a list or a view: Up and Down a line, Page Up and Page Down a
// page, Home and End the ends.
enum class Step : uint8_t { LineUp, LineDown, PageUp, PageDown, Start, End };
[[nodiscard]] std::optional<Step> step_of(Key key);
// The offset after `step` in a view scrolled by lines of `line` up to `limit`; a page keeps one
// line of the page before it in view.
[[nodiscard]] double stepped(Step step, double offset, double line, double viewport, double limit);

// The rows [first, end) of a list that reach into a viewport: row i spans
// [i·pitch − offset, i·pitch − offset + row_height) from the viewport's top, for a list whose
// first row starts `offset` pixels above it.
struct RowSpan {
    size_t first = 0;
    size_t end = 0;

    [[nodiscard]] bool contains(size_t index) const { return index >= first && index < end; }
    bool operator==(const RowSpan&) const = default;
};
[[nodiscard]] RowSpan rows_in_view(size_t count, double pitch, double row_height, double offset,
                                   double viewport);

// The thumb of the bar along the right edge of `track`; nothing while all content fits.
[[nodiscard]] std::optional<Rect> thumb(const Rect& track, double offset, double content,
                                        double viewport);

// Draws the thumb, if any, in a quiet tone of the theme's text colour.
void paint_bar(Scene& scene, const Theme& theme, const Rect& track, double offset, double content,
               double viewport);

} // namespace scrolling
} // namespace orvo_ui
