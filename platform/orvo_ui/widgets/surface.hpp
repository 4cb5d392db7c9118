// Raised surfaces and edges: the shared look of cards, segmented controls and separators.
#pragma once

#include "orvo_ui/base/color.hpp"
#include "orvo_ui/base/geometry.hpp"

namespace orvo_ui {

class Scene;
struct Theme;

namespace surface {

// A raised rounded rectangle in the theme's raised colour (or a given fill), with an edge and
// a soft shadow.
void card(Scene& scene, const Theme& theme, const Rect& rect, double radius);
void card(Scene& scene, const Theme& theme, const Rect& rect, double radius, Color fill);

// A flat bar filled with `fill`, with a one-pixel edge along its bottom: the look of the bars
// that sit above a pane's content.
void bar(Scene& scene, const Theme& theme, const Rect& rect, Color fill);

// The colour of a one-pixel edge or separator drawn on a given surface colour.
[[nodiscard]] Color edge_on(const Theme& theme, Color surface_color);

} // namespace surface
} // namespace orvo_ui
