/*
 * Draws the parts shared by the references cards: the card with its header, title, count pill and
 * separator; a filter box with a placeholder or caret; a tint behind a marked row; and a focus
 * outline. It also records a row's hit rectangle through `add_row_hit`, which clips it to the card
 * body or marks it out of view. The functions share only the file's constants, such as the card's
 * radius used by both the card and its focus outline.
 */
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/surface.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "ui/frame/label_pill.hpp"
#include "ui/references/refs_layout.hpp"
#include "ui/references/refs_rows.hpp"

#include <algorithm>
#include <string>
#include <utility>

namespace git_client::ui {
namespace {

constexpr orvo_ui::TextStyle title_style = orvo_ui::TextStyle::weighted(13, 2);
constexpr orvo_ui::TextStyle count_style = orvo_ui::TextStyle::plain(12);
constexpr double card_radius = 10;
constexpr double focus_width = 1.5;
constexpr double header_height = 40; // the separator's line follows, inside `card_body`'s top
constexpr double title_left = 16;
constexpr double count_gap = 8;
constexpr double separator_inset = 12;
// The `theme.lift` amount for the count pill's fill; `separator_lift` is the one for the separator
// and the filter box's resting border.
constexpr double count_lift = 0.72;
constexpr double separator_lift = 0.35;
constexpr orvo_ui::TextStyle filter_style = orvo_ui::TextStyle::plain(12);
constexpr double filter_padding = 10;
constexpr double caret_gap = 1;
constexpr double caret_width = 1.5;
constexpr double mark_inset = 6;
constexpr double mark_lead = 4; // rows draw their text from `top`; the tint starts a little above
constexpr double mark_radius = 6;
constexpr uint8_t mark_alpha = 40;

} // namespace

void paint_refs_card(const PaintContext& paint, const orvo_ui::Rect& card, std::string_view title,
                     std::string_view count) {
    orvo_ui::surface::card(paint.scene, paint.theme, card, card_radius, paint.theme.surface);
    const orvo_ui::TextSize title_size = paint.text.measure_styled(title, title_style);
    const double title_x = card.x + title_left;
    // The title is centred in the header, e.g. a title 17 high sits 11.5 below the card's top.
    paint.text.draw_text_styled(paint.scene, title,
                                {title_x, card.y + (header_height - title_size.height) / 2},
                                title_style, paint.theme.text);

    const std::string_view count_text = count;
    const orvo_ui::Size pill = label_pill_size(paint.text, count_text, count_style);
    paint_label_pill(paint,
                     {title_x + title_size.width + count_gap,
                      card.y + (header_height - pill.height) / 2, pill.width, pill.height},
                     count_text, count_style, paint.theme.lift(count_lift),
                     paint.theme.secondary_text);

    // The half unit puts the 1-wide stroke's centre mid-unit, so it covers one whole row of units
    // below the header instead of straddling two.
    const double separator_y = card.y + header_height + 0.5;
    paint.scene.stroke_line({card.x + separator_inset, separator_y},
                            {card.right() - separator_inset, separator_y}, 1,
                            paint.theme.lift(separator_lift));
}

void paint_card_filter(const PaintContext& paint, const orvo_ui::Rect& card,
                       std::string_view filter, bool focused) {
    // The filter box is drawn only when it holds text or has focus.
    if (filter.empty() && !focused)
        return;
    const orvo_ui::Rect box = card_filter_box(card);
    paint.scene.fill_round(box, box.h / 2, paint.theme.background);
    // The 1-wide border is inset by half its width so it stays inside the filled box; its colour
    // shows whether the box has focus.
    paint.scene.stroke_round(box.inset(0.5), box.h / 2, 1,
                             focused ? paint.theme.accent : paint.theme.lift(separator_lift));
    const double text_width = box.w - 2 * filter_padding;
    // "Ag" gives a line height covering ascenders and descenders, the same whether the filter is
    // empty or not.
    const orvo_ui::TextSize size = paint.text.measure_styled("Ag", filter_style);
    const double top = box.y + (box.h - size.height) / 2;
    if (filter.empty()) {
        paint.text.draw_text_styled(paint.scene, "Type to filter", {box.x + filter_padding, top},
                                    filter_style, paint.theme.muted_text);
        return;
    }
    // The filter is elided to the box's width less padding on both sides.
    const std::string shown = paint.text.elide_to_width_style(filter, filter_style, text_width);
    paint.text.draw_text_styled(paint.scene, shown, {box.x + filter_padding, top}, filter_style,
                                paint.theme.text);
    if (focused) {
        // The caret follows the drawn, possibly elided, text with a 1-unit gap.
        const double end = box.x + filter_padding +
                           paint.text.measure_styled(shown, filter_style).width + caret_gap;
        paint.scene.fill_rect({end, top, caret_width, size.height}, paint.theme.accent);
    }
}

void paint_marked_row(const PaintContext& paint, const orvo_ui::Rect& body, double top,
                      double pitch) {
    // The tint starts `mark_lead` above the row's top, is one pitch high, and is inset 6 from each
    // side of the body.
    paint.scene.fill_round({body.x + mark_inset, top - mark_lead, body.w - 2 * mark_inset, pitch},
                           mark_radius, paint.theme.accent.with_alpha(mark_alpha));
}

void paint_card_focus(const PaintContext& paint, const orvo_ui::Rect& card) {
    // Inset by half the stroke width so the 1.5-wide outline lies wholly inside the card's edge,
    // with the card's own radius.
    paint.scene.stroke_round(card.inset(focus_width / 2), card_radius, focus_width,
                             paint.theme.accent);
}

void add_row_hit(RefsHit hit, const orvo_ui::Rect& body, bool row_shown,
                 std::vector<RefsHit>& hits) {
    // A hit whose row is hidden, or whose clipped rectangle is empty, keeps its unclipped
    // rectangle and is marked out of view; every hit is appended either way.
    const orvo_ui::Rect clipped = hit.rect.intersected(body);
    if (row_shown && !clipped.empty())
        hit.rect = clipped;
    else
        hit.in_view = false;
    hits.push_back(std::move(hit));
}

} // namespace git_client::ui
