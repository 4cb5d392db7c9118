#include "ui/references/refs_layout.hpp"

#include <algorithm>

namespace git_client::ui {
namespace {

using orvo_ui::Rect;

constexpr double bar_inset = 16;
constexpr double head_label_top = 12;
constexpr double tracking_top = 32;
constexpr double button_top = 13;
constexpr double button_height = 30;
constexpr double button_gap = 8;
constexpr double button_padding = 32;
constexpr double least_button_width = 72;
constexpr double branch_button_width = 70;
constexpr double branch_button_room = 300; // kept free for the remote buttons
constexpr double branch_input_width = 180;
constexpr double branch_input_least_left = 180;
constexpr double branch_input_gap = 8;
constexpr double branch_input_top = 14;
constexpr double branch_input_height = 28;
constexpr double least_branch_input_width = 60;
constexpr double label_gap = 16; // between the head texts and the controls

constexpr double card_gap = 16;
constexpr double rows_offset = 48;

constexpr double dot_left = 16;
constexpr double dot_radius = 3;
constexpr double dot_top = 6;
constexpr double name_left = 30;
constexpr double name_cut = 170;
constexpr double row_right_inset = 16;
constexpr double delete_shift = 24;
constexpr double delete_gap = 12; // between the id and a wider delete control ("Delete?")
constexpr double hit_above = 2;
constexpr double branch_hit_below = 20;
constexpr double stash_hit_below = 18;
constexpr double content_inset = 8;
constexpr double glyph_hit_padding = 6;

} // namespace

RefsTopBarLayout refs_top_bar_layout(const Rect& area, const std::array<double, 3>& label_widths,
                                     bool branch_controls) {
    RefsTopBarLayout layout;
    layout.bar = {area.x, area.y, area.w, refs_bar_height};
    layout.head_label = {area.x + bar_inset, area.y + head_label_top};
    layout.tracking_line = {area.x + bar_inset, area.y + tracking_top};

    double right = area.right() - bar_inset;
    for (size_t i = label_widths.size(); i-- > 0;) {
        const double width = std::max(label_widths[i] + button_padding, least_button_width);
        layout.remote_buttons[i] = {right - width, area.y + button_top, width, button_height};
        right -= width + button_gap;
    }
    double controls_left = layout.remote_buttons[0].x;

    if (branch_controls) {
        const double bx = area.right() - branch_button_room - branch_button_width;
        const double input_right = bx - branch_input_gap;
        const double input_left =
            std::max(input_right - branch_input_width, area.x + branch_input_least_left);
        if (input_right - input_left >= least_branch_input_width) {
            layout.branch_input =
                Rect::from_edges(input_left, area.y + branch_input_top, input_right,
                                 area.y + branch_input_top + branch_input_height);
            layout.branch_button =
                Rect::from_edges(bx, area.y + branch_input_top, bx + branch_button_width,
                                 area.y + branch_input_top + branch_input_height);
            controls_left = input_left;
        }
    }
    layout.label_width = std::max(controls_left - label_gap - layout.head_label.x, 0.0);
    return layout;
}

RefsCards refs_cards(const Rect& area) {
    const Rect region =
        Rect::from_edges(area.x, area.y + refs_bar_height, area.right(), area.bottom())
            .inset(card_gap);
    const double column = std::max((region.w - card_gap) / 2, 0.0);
    const double row = std::max((region.h - card_gap) / 2, 0.0);
    const double right_x = region.x + column + card_gap;
    const double bottom_y = region.y + row + card_gap;
    return {{region.x, region.y, column, row},
            {right_x, region.y, column, row},
            {region.x, bottom_y, column, row},
            {right_x, bottom_y, column, row}};
}

double card_rows_top(const Rect& card) {
    return card.y + rows_offset;
}

std::optional<double> card_row_top(const Rect& card, size_t index, double pitch) {
    const double top = card_rows_top(card) + pitch * static_cast<double>(index);
    if (top + pitch > card.bottom())
        return std::nullopt;
    return top;
}

BranchRowLayout branch_row_layout(const Rect& card, double top, bool deletable, bool checkout,
                                  double delete_glyph_width) {
    BranchRowLayout layout;
    layout.dot = {card.x + dot_left + dot_radius, top + dot_top + dot_radius};
    layout.name = {card.x + name_left, top};
    layout.name_width = std::max(card.w - name_cut, 0.0);
    layout.id_right = card.right() - row_right_inset -
                      (deletable ? std::max(delete_shift, delete_glyph_width + delete_gap) : 0);
    const double hit_top = top - hit_above;
    const double hit_height = hit_above + branch_hit_below;
    double checkout_right = card.right() - content_inset;
    if (deletable) {
        layout.delete_glyph = {card.right() - row_right_inset - delete_glyph_width, top};
        const double left = layout.delete_glyph.x - glyph_hit_padding;
        layout.delete_hit =
            Rect::from_edges(left, hit_top, card.right() - content_inset, hit_top + hit_height);
        checkout_right = left;
    }
    if (checkout)
        layout.checkout_hit =
            Rect::from_edges(card.x + content_inset, hit_top, checkout_right, hit_top + hit_height);
    return layout;
}

Rect apply_hit(const Rect& card, double top, double apply_left) {
    return Rect::from_edges(apply_left - glyph_hit_padding, top - hit_above, card.right(),
                            top + stash_hit_below);
}

} // namespace git_client::ui
