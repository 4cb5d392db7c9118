#include "ui/references/refs_layout.hpp"

#include <gtest/gtest.h>

namespace git_client::ui {
namespace {

using orvo_ui::Rect;

constexpr std::array<double, 3> labels = {50, 20, 30}; // "Fetch" is the widest here

TEST(RefsTopBar, RemoteButtonsAreRightAlignedPushLast) {
    const RefsTopBarLayout bar = refs_top_bar_layout({0, 100, 1280, 700}, labels, false);
    EXPECT_EQ(bar.bar, (Rect{0, 100, 1280, 56}));
    EXPECT_EQ(bar.head_label, (orvo_ui::Point{16, 112}));
    EXPECT_EQ(bar.tracking_line, (orvo_ui::Point{16, 132}));
    EXPECT_EQ(bar.remote_buttons[2], (Rect{1280 - 16 - 72, 113, 72, 30}));
    EXPECT_EQ(bar.remote_buttons[1], (Rect{1192 - 8 - 72, 113, 72, 30}));
    EXPECT_EQ(bar.remote_buttons[0], (Rect{1112 - 8 - 82, 113, 82, 30}))
        << "a long label widens its button";
    EXPECT_TRUE(bar.branch_input.empty());
    EXPECT_TRUE(bar.branch_button.empty());
    EXPECT_EQ(bar.label_width, 1022 - 16 - 16);
}

TEST(RefsTopBar, TheBranchInputShrinksAndIsLeftOutBelow60Pixels) {
    struct Case {
        double width;
        Rect input;
        Rect button;
    };
    const Case cases[] = {
        {1280, Rect::from_edges(722, 14, 902, 42), Rect::from_edges(910, 14, 980, 42)},
        {700, Rect::from_edges(180, 14, 322, 42), Rect::from_edges(330, 14, 400, 42)},
        {618, Rect::from_edges(180, 14, 240, 42), Rect::from_edges(248, 14, 318, 42)},
        {617, {}, {}},
    };
    for (const Case& c : cases) {
        const RefsTopBarLayout bar = refs_top_bar_layout({0, 0, c.width, 600}, labels, true);
        EXPECT_EQ(bar.branch_input, c.input) << "width " << c.width;
        EXPECT_EQ(bar.branch_button, c.button) << "width " << c.width;
    }
    EXPECT_EQ(refs_top_bar_layout({0, 0, 1280, 600}, labels, true).label_width, 722 - 16 - 16);
}

// Needs in the order branches, tags, stashes, remotes; the left column holds branches above
// stashes, the right one tags above remotes.
TEST(RefsCards, ACardThatNeedsLessThanHalfItsColumnGivesTheRestToTheOther) {
    struct Case {
        const char* name;
        Rect area;
        std::array<double, 4> needed;
        RefsCards expected;
    };
    // Below the bar at y 156 the region is inset by 16: {16, 172, 968, 612} for the 1000 x 700
    // area, two 476-wide columns of 596 pixels of cards (298 each half) and a 16-pixel gap.
    const Case cases[] = {
        {"both large",
         {0, 100, 1000, 700},
         {400, 1000, 300, 5000},
         {{16, 172, 476, 298}, {508, 172, 476, 298}, {16, 486, 476, 298}, {508, 486, 476, 298}}},
        {"one small in each column",
         {0, 100, 1000, 700},
         {1000, 100, 84, 1000},
         {{16, 172, 476, 512}, {508, 172, 476, 100}, {16, 700, 476, 84}, {508, 288, 476, 496}}},
        {"both small: the lower keeps its need, the upper takes the slack",
         {0, 100, 1000, 700},
         {150, 200, 84, 98},
         {{16, 172, 476, 512}, {508, 172, 476, 498}, {16, 700, 476, 84}, {508, 686, 476, 98}}},
        {"narrow and short: 326-wide columns of 196 pixels",
         {0, 100, 700, 300},
         {1000, 84, 84, 1000},
         {{16, 172, 326, 112}, {358, 172, 326, 84}, {16, 300, 326, 84}, {358, 272, 326, 112}}},
        {"no room at all",
         {0, 100, 20, 60},
         {84, 84, 84, 84},
         {{10, 158, 0, 0}, {26, 158, 0, 0}, {10, 174, 0, 0}, {26, 174, 0, 0}}},
    };
    for (const Case& c : cases) {
        const RefsCards cards = refs_cards(c.area, c.needed);
        EXPECT_EQ(cards.branches, c.expected.branches) << c.name;
        EXPECT_EQ(cards.tags, c.expected.tags) << c.name;
        EXPECT_EQ(cards.stashes, c.expected.stashes) << c.name;
        EXPECT_EQ(cards.remotes, c.expected.remotes) << c.name;
    }
}

TEST(RefsCards, AnEmptyCardStillHasRoomForItsHeaderAndOneRow) {
    EXPECT_EQ(refs_card_height(0, 26), refs_card_height(1, 26));
    EXPECT_EQ(refs_card_height(1, 26), 41 + 7 + 26 + 7 + 3);
    EXPECT_EQ(refs_card_height(3, 40), 41 + 7 + 120 + 7 + 3);
    EXPECT_EQ(card_body({10, 20, 300, 200}), (Rect{10, 61, 300, 156}));
    EXPECT_EQ(card_body({10, 20, 300, 30}), (Rect{10, 61, 300, 0})) << "no body above the header";
}

TEST(RefsCards, RowsInViewIncludeTheOnesCutAtEitherEdge) {
    struct Case {
        size_t count;
        double offset;
        RowSpan expected;
    };
    // Rows of 26 below 7 pixels of padding, in a body 200 high.
    const Case cases[] = {
        {50, 0, {0, 8}},      // row 7 starts at 189, row 8 at 215
        {5, 0, {0, 5}},       // fewer rows than fit
        {50, 100, {3, 12}},   // row 3 ends at 111, row 11 starts at 293, below 300
        {50, 85, {3, 11}},    // row 2 ends exactly at the top
        {50, 1114, {42, 50}}, // the end: 14 + 50 * 26 - 200
        {0, 0, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rows_in_view(c.count, 26, c.offset, 200), c.expected)
            << c.count << " rows at " << c.offset;
    EXPECT_EQ(card_row_top({0, 41, 400, 200}, 3, 26, 100), 41 + 7 + 78 - 100);
    EXPECT_EQ(card_content_height(50, 26), 1314);
}

TEST(RefsBranchRow, OnlyOtherLocalBranchesGetADeleteAndTheCurrentOneNoCheckout) {
    const Rect card{0, 0, 400, 200};
    const BranchRowLayout other = branch_row_layout(card, 48, true, true, 10);
    EXPECT_EQ(other.dot, (orvo_ui::Point{19, 57}));
    EXPECT_EQ(other.name, (orvo_ui::Point{30, 48}));
    EXPECT_EQ(other.name_width, 230);
    EXPECT_EQ(other.id_right, 360);
    EXPECT_EQ(other.delete_glyph, (orvo_ui::Point{374, 48}));
    EXPECT_EQ(other.delete_hit, Rect::from_edges(368, 46, 392, 68));
    EXPECT_EQ(other.checkout_hit, Rect::from_edges(8, 46, 368, 68));

    const BranchRowLayout current = branch_row_layout(card, 48, false, false, 10);
    EXPECT_TRUE(current.delete_hit.empty());
    EXPECT_TRUE(current.checkout_hit.empty());
    EXPECT_EQ(current.id_right, 384);

    const BranchRowLayout remote = branch_row_layout(card, 48, false, true, 10);
    EXPECT_TRUE(remote.delete_hit.empty());
    EXPECT_EQ(remote.checkout_hit, Rect::from_edges(8, 46, 392, 68));
}

TEST(RefsStashRow, ApplyIsHitFromJustBeforeItToTheCardEdge) {
    EXPECT_EQ(apply_hit({0, 0, 400, 200}, 48, 350), Rect::from_edges(344, 46, 400, 66));
}

} // namespace
} // namespace git_client::ui
