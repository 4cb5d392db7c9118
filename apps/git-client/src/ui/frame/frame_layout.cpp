/*
 * Turns the window bounds and a few measured text sizes into rectangles, with no drawing and no
 * state. header_layout places the title, tabs, layout switch and syntax toggle in one, two or
 * three rows, using the first arrangement whose title room is large enough. empty_state_layout
 * stacks a centred card of fixed offsets. content_layout splits the area below the header between
 * a side pane and the main area, driven by the screen, the narrow flag and the flap's reveal and
 * slide fractions.
 */
#include "ui/frame/frame_layout.hpp"

#include <algorithm>
#include <numeric>

namespace git_client::ui {
namespace {

using orvo_ui::Rect;

constexpr double compact_tab_padding = 16;
constexpr double tab_padding = 28;
constexpr double navigation_toggle_room = 44;
constexpr double navigation_toggle_inset = 12;
// The smallest room the title block may be left with before controls move to another row.
constexpr double least_title_room = 40;
constexpr double least_title_room_beside_tabs = 96;
constexpr double tabs_row_indent = 26;
constexpr double least_row_height = 56;
constexpr double least_tabs_row_height = 44;
constexpr double least_control_height = 32;
// A reveal at or below this counts as fully hidden, so a flap that has nearly finished closing
// draws no side pane.
constexpr double settled = 0.001;

// A row's band: where it starts and how high it is.
struct Band {
    double top = 0;
    double height = 0;

    [[nodiscard]] double centred(double item_height) const {
        // Centres an item vertically in the band: a band at 0 that is 56 high centres a 44-high
        // item at 6.
        return top + (height - item_height) / 2;
    }
};

} // namespace

double tab_width(double label_width, double window_width) {
    // Label 50 wide: 66 in a window 400 wide, 78 in one 800 wide.
    return label_width +
           (window_width < compact_tabs_breakpoint ? compact_tab_padding : tab_padding);
}

HeaderLayout header_layout(const Rect& bounds, bool narrow, const HeaderMetrics& metrics) {
    const double x0 = bounds.left();
    const double x1 = bounds.right();
    const double y0 = bounds.top();

    HeaderLayout layout;
    // Control height is the line plus 14, at least 32: a 16-pixel line gives 32, a 20-pixel line
    // gives 34.
    const double ch = std::max(metrics.control_line + 14, least_control_height);
    // Each of the switch's two segments is as wide as its wider label plus 24, with 6 more for the
    // card: labels 44 and 30 give 2 × 68 + 6 = 142.
    const double switch_width = 2 * (std::max(metrics.unified_width, metrics.split_width) + 24) + 6;
    const double syntax_width = metrics.syntax_width + 24;
    const double tabs_width =
        std::accumulate(metrics.tab_widths.begin(), metrics.tab_widths.end(), 0.0) + 12;
    // The row fits the title and status lines with 9 above, 3 between and 9 below, or a control
    // with 12 to spare, and is never under 56.
    const double rh =
        std::max({9 + metrics.title_line + 3 + metrics.status_line + 9, ch + 12, least_row_height});
    const double r2 = std::max(ch + 12, least_tabs_row_height);
    layout.row_height = rh;
    layout.control_height = ch;

    const double title_left = x0 + outer_padding + (narrow ? navigation_toggle_room : 0);
    const double switch_left = x1 - outer_padding - (switch_width + control_gap + syntax_width);
    // The rightmost edge the title may reach when the tabs share its row, leaving the tabs' width
    // plus 12 and 8 more before the switch.
    const double title_limit = switch_left - control_gap - (tabs_width + 12) - 8;

    double title_right = 0;
    double tabs_left = x0 + tabs_row_indent;
    Band tabs_band{y0 + rh, r2};
    Band controls_band{y0, rh};
    // Example: bounds 0 to 1200 wide, switch 142, syntax 64, tabs 240. switch_left is 962 and
    // title_limit is 690, so the title keeps 670 and one row is used. If only the second test
    // passes, the tabs move to a second row. If neither passes, the controls move to a third row
    // under the tabs.
    if (switch_left - control_gap - title_left >= least_title_room &&
        title_limit - title_left >= least_title_room_beside_tabs) {
        layout.rows = 1;
        layout.height = rh;
        title_right = title_limit;
        tabs_left = title_limit + 8 + tab_gap;
        tabs_band = {y0, rh};
    } else if (switch_left - control_gap - title_left >= least_title_room) {
        layout.rows = 2;
        layout.height = rh + r2;
        title_right = switch_left - control_gap;
    } else {
        layout.rows = 3;
        layout.height = 2 * rh + r2;
        title_right = x1 - outer_padding;
        controls_band = {y0 + rh + r2, rh};
    }

    layout.title_block = Rect::from_edges(title_left, y0, title_right, y0 + rh);
    if (narrow)
        layout.navigation_toggle = {x0 + navigation_toggle_inset, y0 + (rh - ch) / 2, ch, ch};

    double x = tabs_left;
    // Tabs run left to right, tab_gap apart, each centred in the band chosen above;
    // metrics.tab_widths has the same three entries as layout.tabs.
    for (size_t i = 0; i < layout.tabs.size(); ++i) {
        layout.tabs[i] = {x, tabs_band.centred(ch), metrics.tab_widths[i], ch};
        x += metrics.tab_widths[i] + tab_gap;
    }
    // The strip reaches tab_gap beyond the first and last tab and spans the tabs' height.
    layout.tab_strip =
        Rect::from_edges(layout.tabs.front().left() - tab_gap, layout.tabs.front().top(),
                         layout.tabs.back().right() + tab_gap, layout.tabs.front().bottom());

    layout.layout_switch = {switch_left, controls_band.centred(ch), switch_width, ch};
    layout.syntax_toggle = {switch_left + switch_width + control_gap, controls_band.centred(ch),
                            syntax_width, ch};
    return layout;
}

std::array<Rect, 2> switch_halves(const Rect& layout_switch) {
    // The card is inset by segment_inset on every side, then cut into two equal halves.
    const Rect inner = layout_switch.inset(segment_inset);
    const auto [left, right] = orvo_ui::split_left(inner, inner.w / 2);
    return {left, right};
}

EmptyStateLayout empty_state_layout(const Rect& bounds) {
    constexpr double tile_size = 44;
    constexpr double button_width = 92;
    constexpr double button_gap = 10;
    EmptyStateLayout layout;
    // The card is the window width less 48, capped at 520: a window 400 wide gives 352.
    layout.card_width = std::min(bounds.w - 48, 520.0);
    layout.card_left = bounds.left() + (bounds.w - layout.card_width) / 2;
    const double centre = layout.card_left + layout.card_width / 2;
    // The column starts at 30% of the height, never above 80 from the top.
    const double top = bounds.top() + std::max(0.3 * bounds.h, 80.0);
    const double card_right = layout.card_left + layout.card_width;
    layout.tile = {centre - tile_size / 2, top, tile_size, tile_size};
    layout.title_top = top + 64;
    layout.body_top = top + 94;
    // The path input and the open button share one row 40 high, with the 92-wide button at the
    // card's right edge and 10 between them.
    layout.path_input = Rect::from_edges(layout.card_left, top + 134,
                                         card_right - button_width - button_gap, top + 174);
    layout.open_button =
        Rect::from_edges(card_right - button_width, top + 134, card_right, top + 174);
    layout.status_top = top + 190;
    return layout;
}

double history_list_width(double window_width) {
    // The window-width cap wins over the least width: 1000 gives 560, but 600 gives min(420, 280)
    // = 280.
    return std::min(std::max(history_list_share * window_width, least_history_list_width),
                    window_width - flap_width);
}

ContentLayout content_layout(const Rect& bounds, double header_height, Screen screen, bool narrow,
                             double reveal, double slide) {
    ContentLayout layout;
    layout.content = Rect::from_edges(bounds.left(), bounds.top() + header_height, bounds.right(),
                                      bounds.bottom());
    layout.main = layout.content;
    // Branches has no side pane: main is the whole content area.
    if (screen == Screen::Branches)
        return layout;

    const Rect& content = layout.content;
    // Narrow layouts never shrink main. While revealed, the scrim covers everything from the
    // window top, header included, and the side sits at -320 for slide 0, reaching the content
    // edge at slide 1.
    if (narrow) {
        layout.overlay = true;
        if (reveal > settled) {
            layout.scrim =
                Rect::from_edges(bounds.left(), bounds.top(), bounds.right(), content.bottom());
            layout.scrim_reveal = reveal;
            layout.side = {content.left() - (1 - slide) * flap_width, content.top(), flap_width,
                           content.h};
        }
        return layout;
    }

    // Wide layouts push main right by the revealed width: a reveal of 0.5 on Changes gives a side
    // of 160 and main starting 160 in. Changes hides the side below half a pixel, while History
    // uses `settled`.
    const double full = screen == Screen::Changes ? flap_width : history_list_width(bounds.w);
    const double shown = full * reveal;
    const bool visible = screen == Screen::Changes ? shown > 0.5 : reveal > settled;
    layout.main =
        Rect::from_edges(content.left() + shown, content.top(), content.right(), content.bottom());
    if (visible)
        layout.side = {content.left(), content.top(), shown, content.h};
    return layout;
}

} // namespace git_client::ui
