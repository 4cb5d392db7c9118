// The window while no repository is open: a short explanation, the repository path input and
// the Open button, and the reason the last open failed.
#include "core/text.hpp"
#include "orvo_ui/widgets/button.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/frame_parts.hpp"

namespace git_client::ui {
namespace {

constexpr std::string_view fork_glyph = "⑂";
constexpr std::string_view title = "No repository open";
constexpr std::string_view explanation =
    "Open a git repository to view its changes, history and branches.";

// Centred in the card, or from the card's left when wider than the card.
double centred_left(const EmptyStateLayout& layout, double width) {
    // Example: card_left 100, card_width 400: a 300-wide line starts at 150; a 500-wide line
    // starts at 100 and runs past the card's right edge.
    return width > layout.card_width ? layout.card_left
                                     : layout.card_left + (layout.card_width - width) / 2;
}

} // namespace

// Paints over the whole window, then the glyph tile, title, explanation, path input, Open button
// and status, recording the button's and status line's rectangles in FrameMemory for hit testing.
void draw_empty_state(GitClientApp& app, const PaintContext& paint) {
    const orvo_ui::Theme& theme = paint.theme;
    orvo_ui::TextRenderer& text = paint.text;
    const orvo_ui::Rect& bounds = app.bounds();
    const EmptyStateLayout layout = empty_state_layout(bounds);
    paint.scene.fill_rect(bounds, theme.background);

    paint.scene.fill_round(layout.tile, 12, theme.empty_tile);
    // Measured at the size and weight it is drawn with, so the glyph sits centred in the tile, 8
    // below its top.
    const double glyph_width = text.measure_weighted(fork_glyph, 24, 3).width;
    text.draw_text_weighted(paint.scene, fork_glyph,
                            {layout.tile.centre().x - glyph_width / 2, layout.tile.top() + 8}, 24,
                            3, theme.accent);

    const double title_width = text.measure_weighted(title, 20, 3).width;
    text.draw_text_weighted(paint.scene, title,
                            {centred_left(layout, title_width), layout.title_top}, 20, 3,
                            theme.text);
    const double explanation_width = text.measure(explanation, 13).width;
    text.draw_text(paint.scene, explanation,
                   {centred_left(layout, explanation_width), layout.body_top}, 13,
                   theme.secondary_text);

    orvo_ui::TextInput& input = app.path_input();
    // The input gets its rectangle again each frame, because forget_hit_rectangles emptied it.
    input.apply_layout_external(layout.path_input);
    input.draw(paint.scene, text, theme);

    FrameMemory& frame = app.frame();
    // Recorded even while the button is disabled.
    frame.open_button = layout.open_button;
    const orvo_ui::Button open{
        .label = "Open",
        .rect = layout.open_button,
        .variant = orvo_ui::ButtonVariant::Primary,
        .text_size = 14,
        .weight = 2,
        .radius = 8,
        .hovered = frame.hovered == FrameControl::OpenButton,
        .disabled = trim(input.text()).empty(),
    };
    open.paint(paint.scene, text, theme);

    // The failure text is kept with its rectangle, centred like the title and drawn in the theme's
    // deleted colour.
    if (const auto& message = app.status_message()) {
        const orvo_ui::TextSize size = text.measure(*message, 12.5);
        frame.status_text = *message;
        frame.status_line = {centred_left(layout, size.width), layout.status_top, size.width,
                             size.height};
        text.draw_text(paint.scene, *message, {frame.status_line.x, frame.status_line.y}, 12.5,
                       theme.deleted);
    }
}

} // namespace git_client::ui
