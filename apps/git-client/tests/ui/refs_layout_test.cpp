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

TEST(RefsCards, FourCardsShareTheRegionBelowTheBar) {
    const RefsCards cards = refs_cards({0, 100, 1000, 700});
    EXPECT_EQ(cards.branches, (Rect{16, 172, 476, 298}));
    EXPECT_EQ(cards.tags, (Rect{508, 172, 476, 298}));
    EXPECT_EQ(cards.stashes, (Rect{16, 486, 476, 298}));
    EXPECT_EQ(cards.remotes, (Rect{508, 486, 476, 298}));
}

TEST(RefsCards, RowsThatWouldNotFitAreNotPlaced) {
    const Rect card{0, 0, 400, 200};
    EXPECT_EQ(card_rows_top(card), 48);
    EXPECT_EQ(card_row_top(card, 0, 26), 48);
    EXPECT_EQ(card_row_top(card, 4, 26), 48 + 4 * 26);
    EXPECT_EQ(card_row_top(card, 5, 26), std::nullopt);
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
