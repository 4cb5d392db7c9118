#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/surface.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "ui/frame/label_pill.hpp"
#include "ui/references/refs_rows.hpp"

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
constexpr double count_lift = 0.72;
constexpr double separator_lift = 0.35;

} // namespace

void paint_refs_card(const PaintContext& paint, const orvo_ui::Rect& card, std::string_view title,
                     size_t count) {
    orvo_ui::surface::card(paint.scene, paint.theme, card, card_radius, paint.theme.surface);
    const orvo_ui::TextSize title_size = paint.text.measure_styled(title, title_style);
    const double title_x = card.x + title_left;
    paint.text.draw_text_styled(paint.scene, title,
                                {title_x, card.y + (header_height - title_size.height) / 2},
                                title_style, paint.theme.text);

    const std::string count_text = std::to_string(count);
    const orvo_ui::Size pill = label_pill_size(paint.text, count_text, count_style);
    paint_label_pill(paint,
                     {title_x + title_size.width + count_gap,
                      card.y + (header_height - pill.height) / 2, pill.width, pill.height},
                     count_text, count_style, paint.theme.lift(count_lift),
                     paint.theme.secondary_text);

    const double separator_y = card.y + header_height + 0.5;
    paint.scene.stroke_line({card.x + separator_inset, separator_y},
                            {card.right() - separator_inset, separator_y}, 1,
                            paint.theme.lift(separator_lift));
}

void paint_card_focus(const PaintContext& paint, const orvo_ui::Rect& card) {
    paint.scene.stroke_round(card.inset(focus_width / 2), card_radius, focus_width,
                             paint.theme.accent);
}

void add_row_hit(RefsHit hit, const orvo_ui::Rect& body, bool row_shown,
                 std::vector<RefsHit>& hits) {
    const orvo_ui::Rect clipped = hit.rect.intersected(body);
    if (row_shown && !clipped.empty())
        hit.rect = clipped;
    else
        hit.in_view = false;
    hits.push_back(std::move(hit));
}

} // namespace git_client::ui
