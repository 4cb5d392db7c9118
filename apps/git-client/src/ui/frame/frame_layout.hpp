// The frame's geometry as pure functions of the window bounds and a few measured text sizes:
// the header rows and controls, the empty state, and the split of the content area. Drawing and
// hit testing both read these rectangles, and tests check them without pixels.
#pragma once

#include "app/navigation_state.hpp"
#include "orvo_ui/base/geometry.hpp"

#include <array>

namespace git_client::ui {

// Width of the changes pane, of the commit list in narrow layouts and of the sliding overlay.
inline constexpr double flap_width = 320;
// Below this window width the screen tabs use narrower padding.
inline constexpr double compact_tabs_breakpoint = 420;
// Left and right padding of the header content.
inline constexpr double outer_padding = 20;
// Between neighbouring header controls.
inline constexpr double control_gap = 12;
// Space between two screen tabs, and between the tab strip's edge and its first and last tab.
inline constexpr double tab_gap = 6;
// The commit list of wide layouts takes this share of the window width, but at least the least
// width (and never so much that the detail is narrower than the flap width).
inline constexpr double history_list_share = 0.56;
inline constexpr double least_history_list_width = 420;
// Inset of the selected half of the layout switch (and of the selected tab's pill).
inline constexpr double segment_inset = 3;

// Text sizes that the header layout depends on; the caller measures them.
struct HeaderMetrics {
    double unified_width = 0;           // "Unified" at size 12, weight 1
    double split_width = 0;             // "Split" at size 12, weight 1
    double syntax_width = 0;            // "Syntax" at size 12, weight 1
    double title_line = 0;              // line height at size 15, weight 3
    double status_line = 0;             // line height at size 11.5, regular
    double control_line = 0;            // line height at size 13, weight 1
    std::array<double, 3> tab_widths{}; // each tab, padding included (tab_width)
};

struct HeaderLayout {
    int rows = 1;
    double height = 0;
    double row_height = 0;           // height of the title row (and of the third row)
    double control_height = 0;       // height of tabs, switch, toggles
    orvo_ui::Rect navigation_toggle; // empty when wide
    orvo_ui::Rect title_block;       // title and status line, the full height of the first row
    std::array<orvo_ui::Rect, 3> tabs;
    orvo_ui::Rect tab_strip; // the card behind the tabs
    orvo_ui::Rect layout_switch;
    orvo_ui::Rect syntax_toggle;
};

// A screen tab is its label plus padding: 28, or 16 in very narrow windows.
[[nodiscard]] double tab_width(double label_width, double window_width);

// One, two or three rows, whichever is the first to fit: the choice depends on the window width
// and the controls only, never on the repository name, which is elided instead.
[[nodiscard]] HeaderLayout header_layout(const orvo_ui::Rect& bounds, bool narrow,
                                         const HeaderMetrics& metrics);

// The two halves of the layout switch (unified left, split right), inset inside its card.
[[nodiscard]] std::array<orvo_ui::Rect, 2> switch_halves(const orvo_ui::Rect& layout_switch);

struct EmptyStateLayout {
    double card_left = 0;
    double card_width = 0;
    orvo_ui::Rect tile;
    double title_top = 0;
    double body_top = 0;
    orvo_ui::Rect path_input;
    orvo_ui::Rect open_button;
    double status_top = 0;
};

// A centred column a little above the middle of the window.
[[nodiscard]] EmptyStateLayout empty_state_layout(const orvo_ui::Rect& bounds);

struct ContentLayout {
    orvo_ui::Rect content; // below the header
    orvo_ui::Rect main;    // diff, commit detail or the Branches & Remotes screen
    // The changes pane or the commit list; empty while hidden.
    orvo_ui::Rect side;
    // Narrow layouts: the side slides over the main area behind a scrim.
    bool overlay = false;
    orvo_ui::Rect scrim;     // empty unless the overlay shows
    double scrim_reveal = 0; // how much of the theme's scrim shows
};

// How the content area is shared on `screen` with the flap at `reveal` (visible fraction) and
// `slide` (overlay position), both from 0 to 1.
[[nodiscard]] ContentLayout content_layout(const orvo_ui::Rect& bounds, double header_height,
                                           Screen screen, bool narrow, double reveal, double slide);

// Width of the commit list in wide layouts.
[[nodiscard]] double history_list_width(double window_width);

} // namespace git_client::ui
