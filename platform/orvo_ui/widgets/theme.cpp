#include "orvo_ui/widgets/theme.hpp"

namespace orvo_ui {
namespace {

// How far one unit of lift moves a colour towards the text colour.
constexpr double lift_step = 0.15;

} // namespace

std::optional<ThemeName> theme_name_from_text(std::string_view text) {
    if (text == "light")
        return ThemeName::Light;
    if (text == "dark")
        return ThemeName::Dark;
    return std::nullopt;
}

// Cool neutral greys with one calm blue accent; status colours are deep enough to carry text on
// white and still read as tints at low alpha.
Theme Theme::light() {
    Theme t;
    t.name = ThemeName::Light;
    t.background = Color::hex(0xF3F4F6);
    t.surface = Color::hex(0xFFFFFF);
    t.raised = Color::hex(0xFFFFFF);
    t.text = Color::hex(0x1B1F24);
    t.secondary_text = Color::hex(0x5A6370);
    t.muted_text = Color::hex(0x858D98);
    t.body_text = Color::hex(0x2D343C);
    t.accent = Color::hex(0x2F66D8);
    t.on_accent = white;
    t.added = Color::hex(0x1A7F45);
    t.modified = Color::hex(0xA8660C);
    t.deleted = Color::hex(0xCC2F45);
    t.added_words = Color::hex(0x1A7F45).with_alpha(38);
    t.deleted_words = Color::hex(0xCC2F45).with_alpha(30);
    t.danger = Color::hex(0xC62D43);
    t.info = Color::hex(0x0C7A8C);
    t.highlight = Color::hex(0x8236C4);
    t.preprocessor = Color::hex(0x4456C4);
    t.border = Color::hex(0xDFE2E7);
    t.graph_1 = Color::hex(0x5B4BC4);
    t.graph_2 = Color::hex(0xC4368E);
    t.empty_tile = Color::hex(0xE6EDFB);
    t.text_selection = Color::hex(0x2F66D8).with_alpha(64);
    t.shadow = Color::hex(0x0B1424).with_alpha(18);
    // Dims the content enough to set the overlay apart while the content stays legible behind.
    t.scrim = Color::hex(0x0B1424).with_alpha(80);
    t.categorical_colors = {Color::hex(0xD64545), Color::hex(0xD9731A), Color::hex(0x2E9960),
                            Color::hex(0x2F7AD9), Color::hex(0x8A4FC2), Color::hex(0x158A80)};
    return t;
}

// Blue-black greys rather than pure black, so that raised cards and separators stay visible;
// status colours are lighter and a little desaturated to glow less on the dark ground.
Theme Theme::dark() {
    Theme t;
    t.name = ThemeName::Dark;
    t.background = Color::hex(0x131519);
    t.surface = Color::hex(0x1C1F25);
    t.raised = Color::hex(0x252930);
    t.text = Color::hex(0xE7E9EC);
    t.secondary_text = Color::hex(0xA0A7B1);
    t.muted_text = Color::hex(0x727A86);
    t.body_text = Color::hex(0xCDD1D7);
    t.accent = Color::hex(0x3A6FE0);
    t.on_accent = white;
    t.added = Color::hex(0x45B874);
    t.modified = Color::hex(0xDDA040);
    t.deleted = Color::hex(0xEE6070);
    t.added_words = Color::hex(0x45B874).with_alpha(44);
    t.deleted_words = Color::hex(0xEE6070).with_alpha(48);
    t.danger = Color::hex(0xC73A4C);
    t.info = Color::hex(0x3DB2C2);
    t.highlight = Color::hex(0xBD8AF0);
    t.preprocessor = Color::hex(0x7EA6F2);
    t.border = Color::hex(0x2F343C);
    t.graph_1 = Color::hex(0x9885F0);
    t.graph_2 = Color::hex(0xEC6AB6);
    t.empty_tile = Color::hex(0x22304B);
    t.text_selection = Color::hex(0x4F86F5).with_alpha(90);
    t.shadow = Color::hex(0x000000).with_alpha(90);
    t.scrim = Color::hex(0x000000).with_alpha(110);
    t.categorical_colors = {Color::hex(0xCF4B4B), Color::hex(0xC9701F), Color::hex(0x2F9461),
                            Color::hex(0x3678D6), Color::hex(0x8653BE), Color::hex(0x188A80)};
    return t;
}

Theme Theme::named(ThemeName name) {
    return name == ThemeName::Dark ? dark() : light();
}

Color Theme::lift(Color base, double amount) const {
    return mix(base, text.with_alpha(base.a), amount * lift_step);
}

} // namespace orvo_ui
