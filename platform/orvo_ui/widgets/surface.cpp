/*
 * Paints raised cards and header bars, each with an edge colour derived from its own fill. Because
 * the edge follows the fill, it suits any surface colour passed in. Card without a fill uses
 * theme.raised, and bar draws a one-pixel line along its bottom.
 */
#include "orvo_ui/widgets/surface.hpp"

#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/theme.hpp"

namespace orvo_ui::surface {
namespace {

// How far an edge sits from its surface towards the text colour.
constexpr double edge_step = 0.12;

} // namespace

void card(Scene& scene, const Theme& theme, const Rect& rect, double radius) {
    card(scene, theme, rect, radius, theme.raised);
}

void card(Scene& scene, const Theme& theme, const Rect& rect, double radius, Color fill) {
    scene.card(rect, radius, fill, edge_on(theme, fill), theme.shadow);
}

void bar(Scene& scene, const Theme& theme, const Rect& rect, Color fill) {
    scene.fill_rect(rect, fill);
    // The line is centred half a pixel above the bottom, so a stroke one pixel wide covers the
    // rectangle's last row.
    const double edge = rect.bottom() - 0.5;
    scene.stroke_line({rect.left(), edge}, {rect.right(), edge}, 1, edge_on(theme, fill));
}

Color edge_on(const Theme& theme, Color surface_color) {
    // The text colour takes the surface's alpha, so a translucent fill gets an equally translucent
    // edge, 12% of the way towards the text colour.
    return mix(surface_color, theme.text.with_alpha(surface_color.a), edge_step);
}

} // namespace orvo_ui::surface
