#include "orvo_ui/widgets/scroll_bar.hpp"

#include <gtest/gtest.h>

namespace {

namespace scrolling = orvo_ui::scrolling;
using orvo_ui::Rect;

TEST(Scrolling, OffsetsStopWhereTheContentEnds) {
    EXPECT_EQ(scrolling::limit(1000, 300), 700);
    EXPECT_EQ(scrolling::limit(200, 300), 0);
    EXPECT_EQ(scrolling::clamp(5000, 1000, 300), 700);
    EXPECT_EQ(scrolling::clamp(-40, 1000, 300), 0);
    EXPECT_EQ(scrolling::clamp(120, 1000, 300), 120);
}

TEST(Scrolling, RevealMovesTheLeastThatShowsTheItem) {
    struct Case {
        double offset, top, bottom, expected;
    };
    // viewport 100
    for (const Case c : {Case{0, 20, 40, 0},       // already in view
                         Case{0, 90, 110, 10},     // below: its bottom meets the view's end
                         Case{200, 150, 170, 150}, // above: its top meets the view's start
                         Case{0, 300, 450, 300}})  // taller than the view: its top
        EXPECT_EQ(scrolling::reveal(c.offset, c.top, c.bottom, 100), c.expected)
            << c.offset << " " << c.top;
}

TEST(Scrolling, ThumbShowsOnlyWhileThereIsMoreAndTracksTheOffset) {
    const Rect track{0, 0, 200, 400};
    EXPECT_FALSE(scrolling::thumb(track, 0, 300, 400));
    const auto top = scrolling::thumb(track, 0, 1600, 400);
    const auto end = scrolling::thumb(track, 1200, 1600, 400);
    ASSERT_TRUE(top && end);
    EXPECT_LE(top->right(), track.right());
    EXPECT_NEAR(top->h, (track.h - 4) / 4, 1e-9);
    EXPECT_NEAR(top->y, 2, 1e-9);
    EXPECT_NEAR(end->bottom(), track.bottom() - 2, 1e-9);
    // On a very long list the thumb keeps a size one can see.
    const auto tiny = scrolling::thumb(track, 0, 1e7, 400);
    ASSERT_TRUE(tiny);
    EXPECT_GE(tiny->h, 24);
}

} // namespace
