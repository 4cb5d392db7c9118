#include "orvo_ui/widgets/button.hpp"

#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/widgets/surface.hpp"
#include "orvo_ui/widgets/theme.hpp"

namespace orvo_ui {
namespace {

// Room kept between the label and the button's sides.
constexpr double label_margin = 8;
constexpr double disabled_opacity = 0.45;
constexpr double disabled_tint = 0.22;

// Hovering brightens filled buttons a little in both themes.
Color hovered_fill(Color fill) {
    return mix(fill, white, 0.12);
}

// Paints the button's body and answers the colour of its label.
Color paint_body(const Button& button, Scene& scene, const Theme& theme) {
    const bool hovered = button.hovered && !button.disabled;
    const double opacity = button.disabled ? disabled_opacity : 1.0;
    switch (button.variant) {
    case ButtonVariant::Primary:
    case ButtonVariant::Danger: {
        const Color base = button.variant == ButtonVariant::Primary ? theme.accent : theme.danger;
        if (button.disabled) {
            // A faded fill under white text still reads as pressable in the dark theme; a surface
            // with only a hint of the colour and muted text does not, in either theme.
            scene.fill_round(button.rect, button.radius, mix(theme.raised, base, disabled_tint));
            return theme.muted_text;
        }
        scene.fill_round(button.rect, button.radius, hovered ? hovered_fill(base) : base);
        return theme.on_accent;
    }
    case ButtonVariant::QuietDanger:
        if (hovered)
            scene.fill_round(button.rect, button.radius, theme.deleted.with_alpha(26));
        scene.stroke_round(button.rect, button.radius, 1,
                           theme.deleted.with_alpha(hovered ? 150 : 95).with_opacity(opacity));
        return theme.deleted.with_opacity(opacity);
    case ButtonVariant::Secondary:
        break;
    }
    if (button.disabled) {
        scene.fill_round(button.rect, button.radius, theme.lift(theme.raised, 0.25));
        return theme.muted_text;
    }
    surface::card(scene, theme, button.rect, button.radius,
                  hovered ? theme.lift(theme.raised, 0.45) : theme.raised);
    return theme.text;
}

} // namespace

void Button::paint(Scene& scene, TextRenderer& text, const Theme& theme) const {
    if (rect.empty())
        return;
    const Color label_color = paint_body(*this, scene, theme);
    const TextStyle style = TextStyle::weighted(text_size, weight);
    const std::string shown = text.elide_to_width_style(label, style, rect.w - 2 * label_margin);
    const TextSize size = text.measure_styled(shown, style);
    text.draw_text_styled(scene, shown,
                          {rect.x + (rect.w - size.width) / 2, rect.y + (rect.h - size.height) / 2},
                          style, label_color);
}

} // namespace orvo_ui
