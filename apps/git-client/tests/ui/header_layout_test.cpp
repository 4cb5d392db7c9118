/*
 * Checks the frame's layout functions using exact geometry. It covers the header's title, tabs,
 * layout switch, syntax toggle and narrow-only navigation toggle as the header grows from one to
 * three rows. It also covers the tab and switch-half sizes, the centred empty-state column, and
 * how main and side panels share the area under the header. Each case calls one function with a
 * fixed window rectangle and compares the rectangles it returns to values worked out from
 * round_metrics, so a changed spacing constant shows up as an exact mismatch.
 */
#include "ui/frame/frame_layout.hpp"

#include <gtest/gtest.h>

namespace git_client::ui {
namespace {

using orvo_ui::Rect;

// Round numbers standing in for measured text: control height 32, switch 142, syntax toggle 62,
// tabs 83 + 76 + 150 (tab strip room 321), row heights 56 and 44. With these, a wide header
// keeps one row from W = 705, and a narrow one (title moved right by the toggle) from W = 749;
// below W = 352 a narrow header needs three rows.
HeaderMetrics round_metrics() {
    // Only text-derived sizes are set here; every gap and padding asserted below comes from the
    // layout functions themselves.
    HeaderMetrics metrics;
    metrics.unified_width = 44;
    metrics.split_width = 28;
    metrics.syntax_width = 38;
    metrics.title_line = 18;
    metrics.status_line = 14;
    metrics.control_line = 16;
    metrics.tab_widths = {83, 76, 150};
    return metrics;
}

// One window width with its expected row count, header height, title right edge and the rectangles
// of the first tab and the layout switch; the test derives the other tabs and the syntax toggle
// from these.
struct HeaderCase {
    double width;
    bool narrow;
    int rows;
    double height;
    double title_right;
    Rect first_tab;
    Rect layout_switch;
};

class HeaderRows : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderRows, MoveTabsThenControlsToRowsOfTheirOwn) {
    const HeaderCase& c = GetParam();
    // Height 800 is ample, so only the width and the narrow flag decide the rows.
    const HeaderLayout layout = header_layout({0, 0, c.width, 800}, c.narrow, round_metrics());
    EXPECT_EQ(layout.rows, c.rows);
    EXPECT_DOUBLE_EQ(layout.height, c.height);
    // Narrow moves the title from 20 to 64: the 32-wide navigation toggle at x 12, plus a 20 gap.
    EXPECT_DOUBLE_EQ(layout.title_block.left(), c.narrow ? 64 : 20);
    // With two rows the title ends 12 before the switch (468.75 - 12 = 456.75); with three rows it
    // ends 20 before the window edge (351.75 - 20 = 331.75).
    EXPECT_DOUBLE_EQ(layout.title_block.right(), c.title_right);
    EXPECT_DOUBLE_EQ(layout.title_block.h, 56);
    EXPECT_EQ(layout.tabs[0], c.first_tab);
    // Tabs sit 6 apart: the second starts 6 after the first ends, the third 6 + 76 + 6 = 88 after
    // it.
    EXPECT_EQ(layout.tabs[1], (Rect{c.first_tab.right() + 6, c.first_tab.y, 76, 32}));
    EXPECT_EQ(layout.tabs[2], (Rect{c.first_tab.right() + 88, c.first_tab.y, 150, 32}));
    // The strip wraps the three tabs with 6 on each side, e.g. 699 to 1032 at W = 1280, leaving 12
    // before the switch at 1044.
    EXPECT_EQ(layout.tab_strip, Rect::from_edges(c.first_tab.x - 6, c.first_tab.y,
                                                 layout.tabs[2].right() + 6, c.first_tab.bottom()));
    EXPECT_EQ(layout.layout_switch, c.layout_switch);
    // The toggle follows the switch 12 to the right on the same row; at W = 1280 it ends at 1268,
    // 12 from the edge.
    EXPECT_EQ(layout.syntax_toggle,
              (Rect{c.layout_switch.right() + 12, c.layout_switch.y, 62, 32}));
    // A wide header returns an empty navigation toggle.
    EXPECT_EQ(layout.navigation_toggle.empty(), !c.narrow);
}

// Each row break is tested a quarter pixel either side (705/704.75, 749/748.75, 352/351.75), so a
// flipped < or <= fails. Two rows are 56 + 44 = 100 tall with the tabs at y 62; three add another
// 56, putting the switch at 100 + 12 = 112.
INSTANTIATE_TEST_SUITE_P(
    Widths, HeaderRows,
    ::testing::Values(
        // One row: title, tabs right after it, then switch and toggle at the right edge.
        HeaderCase{1280, false, 1, 56, 691, {705, 12, 83, 32}, {1044, 12, 142, 32}},
        HeaderCase{705, false, 1, 56, 116, {130, 12, 83, 32}, {469, 12, 142, 32}},
        HeaderCase{749, true, 1, 56, 160, {174, 12, 83, 32}, {513, 12, 142, 32}},
        // Two rows: the tabs drop below, the title takes their room.
        HeaderCase{704.75, false, 2, 100, 456.75, {26, 62, 83, 32}, {468.75, 12, 142, 32}},
        HeaderCase{748.75, true, 2, 100, 500.75, {26, 62, 83, 32}, {512.75, 12, 142, 32}},
        HeaderCase{352, true, 2, 100, 104, {26, 62, 83, 32}, {116, 12, 142, 32}},
        // Three rows: switch and toggle get the last row, still right-aligned.
        HeaderCase{351.75, true, 3, 156, 331.75, {26, 62, 83, 32}, {115.75, 112, 142, 32}}));

TEST(HeaderLayout, NavigationToggleSitsInTheFirstRowOnlyWhenNarrow) {
    const HeaderLayout narrow = header_layout({0, 0, 600, 800}, true, round_metrics());
    // First row at x 12, y 12, square at the 32 control height.
    EXPECT_EQ(narrow.navigation_toggle, (Rect{12, 12, 32, 32}));
    const HeaderLayout wide = header_layout({0, 0, 600, 800}, false, round_metrics());
    EXPECT_TRUE(wide.navigation_toggle.empty());
}

TEST(HeaderLayout, TabsAreTheirLabelPlusPaddingThatShrinksInVeryNarrowWindows) {
    EXPECT_DOUBLE_EQ(tab_width(55, 420), 83);
    // At 420 a 55-wide label gets 28 of padding; just below, it gets 16.
    EXPECT_DOUBLE_EQ(tab_width(55, 419.9), 71);
}

TEST(HeaderLayout, TheLayoutSwitchHalvesShareTheInsetCard) {
    const auto halves = switch_halves({100, 10, 142, 32});
    // Each half is the card inset by 3 on every side and split evenly: (142 - 6) / 2 = 68 wide, 32
    // - 6 = 26 tall.
    EXPECT_EQ(halves[0], (Rect{103, 13, 68, 26}));
    EXPECT_EQ(halves[1], (Rect{171, 13, 68, 26}));
}

TEST(EmptyStateLayout, IsACentredColumnAboveTheMiddle) {
    const EmptyStateLayout wide = empty_state_layout({0, 0, 1280, 800});
    // The 520 card is centred, (1280 - 520) / 2 = 380, and so is the 44 tile, 640 - 22 = 618.
    EXPECT_DOUBLE_EQ(wide.card_left, 380);
    EXPECT_DOUBLE_EQ(wide.card_width, 520);
    EXPECT_EQ(wide.tile, (Rect{618, 240, 44, 44}));
    // Input and button share a 40-tall row; the 92-wide button sits 10 after the input and ends at
    // the card's right edge 900, and the status starts 16 below, at 430.
    EXPECT_EQ(wide.path_input, Rect::from_edges(380, 374, 798, 414));
    EXPECT_EQ(wide.open_button, Rect::from_edges(808, 374, 900, 414));
    EXPECT_DOUBLE_EQ(wide.status_top, 430);

    const EmptyStateLayout small = empty_state_layout({0, 0, 300, 200});
    // A 300-wide window keeps 24 on each side: 300 - 48 = 252.
    EXPECT_DOUBLE_EQ(small.card_left, 24);
    EXPECT_DOUBLE_EQ(small.card_width, 252);
    EXPECT_DOUBLE_EQ(small.tile.top(), 80) << "never closer than 80 to the top";
}

// One screen with its reveal and slide inputs and the main, side and scrim rectangles expected
// back; an empty Rect means that part is absent.
struct ContentCase {
    const char* name;
    Screen screen;
    double width;
    bool narrow;
    double reveal;
    double slide;
    Rect main;
    Rect side;
    Rect scrim;
};

class ContentSplit : public ::testing::TestWithParam<ContentCase> {};

TEST_P(ContentSplit, SharesTheAreaBelowTheHeader) {
    const ContentCase& c = GetParam();
    // The header height is 100, so the content is the window from y 100 down; reveal and slide are
    // the last two arguments.
    const ContentLayout layout =
        content_layout({0, 0, c.width, 800}, 100, c.screen, c.narrow, c.reveal, c.slide);
    EXPECT_EQ(layout.content, (Rect{0, 100, c.width, 700}));
    EXPECT_EQ(layout.main, c.main);
    EXPECT_EQ(layout.side, c.side);
    EXPECT_EQ(layout.scrim, c.scrim);
    // Only a narrow screen other than Branches overlays its side panel.
    EXPECT_EQ(layout.overlay, c.narrow && c.screen != Screen::Branches);
}

// Wide Changes gives the side 320 scaled by reveal (0.5 gives 160) and shifts main by the same;
// reveal 1/1024 gives 0.3125, under half a pixel, so side is empty though main still starts at
// 0.3125. History at 740 and 700 keeps the detail 320 and gives the list the rest. Narrow, the
// panel stays 320 and slides, 320 × (0.875 - 1) = -40, under a scrim covering the whole window.
INSTANTIATE_TEST_SUITE_P(
    Screens, ContentSplit,
    ::testing::Values(
        ContentCase{"ChangesWide",
                    Screen::Changes,
                    1280,
                    false,
                    1,
                    1,
                    {320, 100, 960, 700},
                    {0, 100, 320, 700},
                    {}},
        ContentCase{"ChangesWideHalfShown",
                    Screen::Changes,
                    1280,
                    false,
                    0.5,
                    0.875,
                    {160, 100, 1120, 700},
                    {0, 100, 160, 700},
                    {}},
        ContentCase{"ChangesWideBelowHalfAPixel",
                    Screen::Changes,
                    1280,
                    false,
                    1.0 / 1024,
                    0,
                    {0.3125, 100, 1279.6875, 700},
                    {},
                    {}},
        ContentCase{"HistoryWide",
                    Screen::History,
                    1000,
                    false,
                    1,
                    1,
                    {560, 100, 440, 700},
                    {0, 100, 560, 700},
                    {}},
        ContentCase{"HistoryListAtLeast420",
                    Screen::History,
                    740,
                    false,
                    1,
                    1,
                    {420, 100, 320, 700},
                    {0, 100, 420, 700},
                    {}},
        ContentCase{"HistoryListLeavesTheDetail320",
                    Screen::History,
                    700,
                    false,
                    1,
                    1,
                    {380, 100, 320, 700},
                    {0, 100, 380, 700},
                    {}},
        ContentCase{"ChangesNarrowOverlay",
                    Screen::Changes,
                    700,
                    true,
                    0.5,
                    0.875,
                    {0, 100, 700, 700},
                    {-40, 100, 320, 700},
                    {0, 0, 700, 800}},
        ContentCase{
            "HistoryNarrowClosed", Screen::History, 700, true, 0, 0, {0, 100, 700, 700}, {}, {}},
        ContentCase{"Branches", Screen::Branches, 700, false, 1, 1, {0, 100, 700, 700}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The scrim's strength follows reveal (0.5), not slide (0.875).
TEST(ContentLayout, ScrimDarkensWithTheReveal) {
    const ContentLayout layout =
        content_layout({0, 0, 700, 800}, 100, Screen::Changes, true, 0.5, 0.875);
    EXPECT_DOUBLE_EQ(layout.scrim_reveal, 0.5);
}

} // namespace
} // namespace git_client::ui
