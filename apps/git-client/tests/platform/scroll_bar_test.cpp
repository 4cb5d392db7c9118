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

TEST(Scrolling, RowsInViewAreThoseReachingIntoIt) {
    struct Case {
        const char* name;
        size_t count;
        double offset;
        scrolling::RowSpan expected;
    };
    // Rows of 30 every 40 pixels in a viewport of 100.
    for (const Case& c :
         {Case{"at the top", 50, 0, {0, 3}},
          Case{"a row's gap at the top edge is not the row", 50, 35, {1, 4}},
          Case{"a row's last pixel at the top edge is", 50, 29, {0, 4}},
          Case{"the list ends inside the viewport", 3, 40, {1, 3}},
          Case{"rows start below the top", 50, -50, {0, 2}}, Case{"no rows", 0, 0, {0, 0}}})
        EXPECT_EQ(scrolling::rows_in_view(c.count, 40, 30, c.offset, 100), c.expected) << c.name;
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
