/*
 * Turns the screen's content rectangle into the rectangles that painting and hit tests use: the
 * top bar with Fetch, Pull and Push packed against its right edge and an optional branch input and
 * button, two columns of two cards sized by what their rows need, and the places inside a card's
 * header, body and rows. The body, content-height, row-top and rows-in-view helpers share
 * rows_padding, so a row's drawn place, its hit rectangle and the scroll range agree.
 */
#include "ui/references/refs_layout.hpp"

#include <algorithm>
#include <utility>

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
// The branch input and button are placed from the bar's right edge, not from the remote buttons,
// so their place does not depend on how wide the button labels measure.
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
constexpr double card_header_height = 41; // the title line and the separator below it
constexpr double rows_padding = 7;        // above the first row and below the last
constexpr double title_line_height = 40;  // the header without its separator
constexpr double filter_max_width = 200;
constexpr double filter_share = 0.45; // of the card's width, so that the title keeps its room
constexpr double filter_height = 24;
constexpr double filter_right_inset = 10;
constexpr double body_bottom_inset = 3; // keeps clipped rows off the card's rounded edge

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
    // Walks from Push to Fetch so that Push ends at the right edge; each button is its label plus
    // 32 but at least 72 wide (a 50-wide label gives 82), and the next one ends 8 to its left.
    for (size_t i = label_widths.size(); i-- > 0;) {
        const double width = std::max(label_widths[i] + button_padding, least_button_width);
        layout.remote_buttons[i] = {right - width, area.y + button_top, width, button_height};
        right -= width + button_gap;
    }
    double controls_left = layout.remote_buttons[0].x;

    if (branch_controls) {
        // In a bar 800 wide at x 0 the button starts at 430 and the input spans max(242, 180) =
        // 242 to 422; in a 600-wide bar the input would span 180 to 222, under the 60 minimum, so
        // both stay empty and the labels keep the room up to Fetch.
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
    // Zero rather than negative on a narrow bar; the gap keeps the head texts off the first
    // control.
    layout.label_width = std::max(controls_left - label_gap - layout.head_label.x, 0.0);
    return layout;
}

namespace {

// The heights of the upper and lower card of a column of `height` (the gap between them taken
// out already).
std::pair<double, double> split_column(double height, double upper_needs, double lower_needs) {
    // With height 600, needs of 150 and 500 give 150 and 450, needs of 150 and 100 give 500 and
    // 100 with the upper card taking the slack, and 400 and 400 give 300 each. A small lower need
    // wins even over a larger upper one: 700 and 100 give 500 and 100.
    const double half = height / 2;
    if (upper_needs < half && lower_needs >= half)
        return {upper_needs, height - upper_needs};
    if (lower_needs < half)
        return {height - lower_needs, lower_needs};
    return {half, half};
}

} // namespace

RefsCards refs_cards(const Rect& area, const std::array<double, 4>& needed) {
    const Rect region =
        Rect::from_edges(area.x, area.y + refs_bar_height, area.right(), area.bottom())
            .inset(card_gap);
    const double column = std::max((region.w - card_gap) / 2, 0.0);
    const double height = std::max(region.h - card_gap, 0.0);
    const double right_x = region.x + column + card_gap;
    // Branches sit over stashes on the left and tags over remotes on the right, hence needed is
    // read at 0 and 2, then at 1 and 3.
    const auto [branches_h, stashes_h] = split_column(height, needed[0], needed[2]);
    const auto [tags_h, remotes_h] = split_column(height, needed[1], needed[3]);
    return {{region.x, region.y, column, branches_h},
            {right_x, region.y, column, tags_h},
            {region.x, region.y + branches_h + card_gap, column, stashes_h},
            {right_x, region.y + tags_h + card_gap, column, remotes_h}};
}

double refs_card_height(size_t rows, double pitch) {
    // With pitch 26, zero rows and one row both give 41 + 14 + 26 + 3 = 84, and ten rows give 318.
    return card_header_height + card_content_height(std::max<size_t>(rows, 1), pitch) +
           body_bottom_inset;
}

Rect card_filter_box(const Rect& card) {
    // A 300-wide card gets a 135-wide box ending 10 inside its right edge, centred in the 40-high
    // title line at 8 below the card's top.
    const double width = std::min(filter_max_width, card.w * filter_share);
    return {card.right() - filter_right_inset - width,
            card.y + (title_line_height - filter_height) / 2, width, filter_height};
}

Rect card_body(const Rect& card) {
    // The lower edge never rises above the header, so a card shorter than its header gets a body
    // of zero height.
    return Rect::from_edges(
        card.x, card.y + card_header_height, card.right(),
        std::max(card.bottom() - body_bottom_inset, card.y + card_header_height));
}

double card_content_height(size_t rows, double pitch) {
    return 2 * rows_padding + pitch * static_cast<double>(rows);
}

double card_row_top(const Rect& body, size_t index, double pitch, double offset) {
    return body.y + rows_padding + pitch * static_cast<double>(index) - offset;
}

RowSpan rows_in_view(size_t count, double pitch, double offset, double viewport) {
    // Rows fill their pitch: the body's padding is the only space that is not a row's.
    return orvo_ui::scrolling::rows_in_view(count, pitch, pitch, offset - rows_padding, viewport);
}

BranchRowLayout branch_row_layout(const Rect& card, double top, bool deletable, bool checkout,
                                  double delete_glyph_width) {
    BranchRowLayout layout;
    layout.dot = {card.x + dot_left + dot_radius, top + dot_top + dot_radius};
    layout.name = {card.x + name_left, top};
    layout.name_width = std::max(card.w - name_cut, 0.0);
    // Deletable rows pull the id in by 24 or by the glyph's width plus 12, whichever is larger: a
    // 10-wide "✕" gives 24, a 50-wide "Delete?" gives 62.
    layout.id_right = card.right() - row_right_inset -
                      (deletable ? std::max(delete_shift, delete_glyph_width + delete_gap) : 0);
    const double hit_top = top - hit_above;
    const double hit_height = hit_above + branch_hit_below;
    double checkout_right = card.right() - content_inset;
    // The delete hit runs from 6 left of the glyph to 8 inside the card, and the checkout hit ends
    // where the delete hit begins, so a press falls in only one of them; both span from 2 above
    // the row's top to 20 below it.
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
    // Spans from 6 left of Apply to the card's right edge, and from 2 above the row's top to 18
    // below it.
    return Rect::from_edges(apply_left - glyph_hit_padding, top - hit_above, card.right(),
                            top + stash_hit_below);
}

} // namespace git_client::ui
