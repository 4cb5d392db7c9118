// Quick runs of presses are judged by the windowing system's stamps: a press handled late,
// behind a slow operation, still belongs to the double-click the user made.
#include "orvo_ui/window/press_run.hpp"

#include <gtest/gtest.h>

namespace orvo_ui::detail {
namespace {

TEST(PressRun, FollowsByStampPlaceAndButton) {
    struct Press {
        uint64_t time;
        Point at;
        int button;
        bool follows;
        int click_count;
    };
    const Press presses[] = {
        {1000, {10, 10}, 1, false, 1},
        {1120, {11, 10}, 1, true, 2},  // a double-click, however late it is handled
        {1240, {11, 12}, 1, true, 3},  // the third press of the run
        {1360, {11, 12}, 1, true, 1},  // still the run: a fourth press cannot slip through
        {1900, {11, 12}, 1, false, 1}, // after the interval: a fresh press
        {1950, {30, 12}, 1, false, 1}, // too far from the last
        {2000, {30, 12}, 2, false, 1}, // another button
        {1990, {30, 12}, 2, false, 1}, // a stamp from before the last one
    };
    PressRun run(400);
    for (const Press& press : presses) {
        EXPECT_EQ(run.follows({press.time, press.at, press.button}), press.follows) << press.time;
        EXPECT_EQ(run.click_count(), press.click_count) << press.time;
    }
}

} // namespace
} // namespace orvo_ui::detail
