/*
 * Tests FlapState, the open and closed motion of a side pane. update_layout records wide or
 * narrow; the first call places progress at its target at once, and later changes animate through
 * step(dt). Automatic opens the pane when wide and default_open is set, and keeps it closed when
 * narrow; toggle sets an explicit Open or Closed. A layout change returns the choice to Automatic.
 * reveal and slide map progress for drawing.
 */
#include "orvo_ui/widgets/flap_state.hpp"

#include <gtest/gtest.h>

namespace {

using orvo_ui::nav_split::FlapLayout;
using orvo_ui::nav_split::FlapOpen;
using orvo_ui::nav_split::FlapState;

// Builds a state with the given choices and runs its first layout pass, so it starts settled.
FlapState settled(bool narrow, FlapOpen open = FlapOpen::Automatic, bool default_open = true) {
    FlapState flap;
    flap.open = open;
    flap.default_open = default_open;
    flap.update_layout(narrow);
    return flap;
}

TEST(FlapState, FirstLayoutPlacesTheFlapWithoutAnimation) {
    // Automatic follows width and default_open, while explicit Open or Closed overrides both; for
    // example, narrow with Open still gives progress 1.
    const struct {
        bool narrow;
        FlapOpen open;
        bool default_open;
        double progress;
    } cases[] = {
        {false, FlapOpen::Automatic, true, 1}, {false, FlapOpen::Automatic, false, 0},
        {true, FlapOpen::Automatic, true, 0},  {true, FlapOpen::Open, false, 1},
        {false, FlapOpen::Closed, true, 0},
    };
    for (const auto& c : cases) {
        const FlapState flap = settled(c.narrow, c.open, c.default_open);
        EXPECT_EQ(flap.progress, c.progress) << c.narrow << static_cast<int>(c.open);
        EXPECT_FALSE(flap.animating());
    }
}

TEST(FlapState, WideningRevealsThePaneWithAnimationAndNarrowingHidesIt) {
    FlapState flap = settled(true);
    EXPECT_FALSE(flap.is_open());
    flap.update_layout(false);
    EXPECT_EQ(flap.layout, FlapLayout::Wide);
    EXPECT_TRUE(flap.is_open());
    // One frame of about 16 ms moves progress partway toward its target.
    flap.step(0.016);
    EXPECT_GT(flap.progress, 0);
    EXPECT_LT(flap.progress, 1);
    EXPECT_TRUE(flap.animating());
    // Capped at 100 frames so an animation that never settles cannot hang the test.
    for (int frame = 0; frame < 100 && flap.animating(); ++frame)
        flap.step(0.016);
    EXPECT_EQ(flap.progress, 1) << "snaps to the target when close";

    flap.open = FlapOpen::Open;
    flap.update_layout(true);
    EXPECT_EQ(flap.open, FlapOpen::Automatic) << "a layout change hands the choice back";
    EXPECT_FALSE(flap.is_open());
}

// Frame time is capped at a tenth of a second: a 2-second step lands exactly where a 0.1-second
// step does.
TEST(FlapState, LongFramesMoveNoFurtherThanATenthOfASecond) {
    FlapState slow = settled(false);
    slow.toggle();
    FlapState capped = slow;
    slow.step(2.0);
    capped.step(0.1);
    EXPECT_EQ(slow.progress, capped.progress);
    EXPECT_GT(slow.progress, 0);
}

TEST(FlapState, ToggleFlipsWhatCountsAsOpen) {
    FlapState flap = settled(false);
    // A wide, automatic pane counts as open, so the first toggle closes it; a narrow one counts as
    // closed, so toggling opens it.
    flap.toggle();
    EXPECT_EQ(flap.open, FlapOpen::Closed);
    flap.toggle();
    EXPECT_EQ(flap.open, FlapOpen::Open);

    FlapState narrow = settled(true);
    narrow.toggle();
    EXPECT_EQ(narrow.open, FlapOpen::Open);
}

// At 0 and 1 slide equals reveal; in between it runs ahead, so at 0.3 slide lies strictly between
// 0.3 and 1.
TEST(FlapState, SlideLeadsRevealBetweenTheEnds) {
    FlapState flap;
    for (const double progress : {0.0, 1.0}) {
        flap.progress = progress;
        EXPECT_EQ(flap.reveal(), progress);
        EXPECT_EQ(flap.slide(), progress);
    }
    flap.progress = 0.3;
    EXPECT_EQ(flap.reveal(), 0.3);
    EXPECT_GT(flap.slide(), 0.3);
    EXPECT_LT(flap.slide(), 1);
}

} // namespace
