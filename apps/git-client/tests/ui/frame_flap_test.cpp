/*
 * Tests the side flap that holds the changes or history list: when the frame counts as narrow, how
 * far the flap is revealed, how that amount eases toward open or closed frame by frame, and how
 * the overlay's toggle, scrim and Escape behave. side_pane asks the layout code directly for the
 * flap's rectangle at the app's current reveal and slide. FlapSteps sets the layout and advances
 * the flap with a clock it controls, so each frame's elapsed time is exact. The reveal eases
 * exponentially, and one frame counts as no more than a tenth of a second.
 */
#include "frame_fixture.hpp"
#include "ui/frame/frame_layout.hpp"
#include "ui/frame/frame_parts.hpp"

#include <chrono>
#include <cmath>

namespace git_client::testing {
namespace {

using namespace std::chrono_literals;
using orvo_ui::nav_split::FlapOpen;

using FlapFrame = FrameTest;

// The flap's share as the frame would split the content now.
orvo_ui::Rect side_pane(const GitClientApp& app) {
    // Uses the header height from the last frame together with the app's current narrow flag and
    // flap state.
    return ui::content_layout(app.bounds(), app.frame().header_height, app.screen(), app.narrow(),
                              app.flap().reveal(), app.flap().slide())
        .side;
}

TEST_F(FlapFrame, JustBelowTheBreakpointChangesHasAToggleAndNoPaneButBranchesHasNeither) {
    auto app = demonstration_app();
    (void)render(*app, {759.9, 800});
    EXPECT_FALSE(app->frame().navigation_toggle.empty());
    EXPECT_TRUE(side_pane(*app).empty());
    EXPECT_TRUE(app->commit_input().rect().empty()) << "the changes pane was not drawn";

    // The Branches screen has no flap, so at the same width it has no toggle and is not treated as
    // narrow.
    app->switch_screen(Screen::Branches);
    (void)render(*app, {759.9, 800});
    EXPECT_TRUE(app->frame().navigation_toggle.empty());
    EXPECT_FALSE(app->narrow());
}

TEST_F(FlapFrame, WideShowsThePaneAtOnceFromTheFirstFrame) {
    auto app = demonstration_app();
    (void)render(*app, {1280, 800});
    EXPECT_DOUBLE_EQ(app->flap().reveal(), 1);
    // Wide at once: the pane is 320 wide, starting under the header and reaching the bottom of the
    // 800-high window.
    EXPECT_EQ(side_pane(*app), (orvo_ui::Rect{0, app->frame().header_height, 320,
                                              800 - app->frame().header_height}));
}

// Steps the flap of an application at a chosen layout as frames at chosen instants would.
class FlapSteps {
  public:
    explicit FlapSteps(GitClientApp& app) : app_(app) {}
    // Sets the bounds only; no frame is drawn, so the test watches the flap state alone.
    void layout(double width) { app_.layout({0, 0, width, 800}); }
    // A frame `after` the previous one.
    void frame(std::chrono::duration<double> after) {
        // Moves the private clock forward by exactly `after`, converted to the app's clock
        // resolution.
        now_ += std::chrono::duration_cast<GitClientApp::Clock::duration>(after);
        ui::advance_flap(app_, now_);
    }

  private:
    GitClientApp& app_;
    // The clock starts from one fixed instant, so each step sees exactly the duration it was
    // given.
    GitClientApp::Clock::time_point now_ = GitClientApp::Clock::now() + 1h;
};

TEST_F(FlapFrame, NarrowingHidesThePaneAndWideningRevealsItWithTheAnimation) {
    auto app = demonstration_app();
    FlapSteps steps(*app);
    steps.layout(700);
    steps.frame(0s);
    EXPECT_DOUBLE_EQ(app->flap().reveal(), 0) << "narrow starts closed";

    steps.layout(800);
    steps.frame(50ms);
    // The reveal eases toward its target at a rate of 14 per second: one 50 ms frame covers 1 -
    // e^-0.7, about 0.50 of the way.
    const double one_step = 1 - std::exp(-14 * 0.05);
    EXPECT_DOUBLE_EQ(app->flap().reveal(), one_step) << "widening animates the pane in";
    // Thirty more 50 ms frames bring the reveal to exactly 1, as the expectation below checks.
    for (int i = 0; i < 30; ++i)
        steps.frame(50ms);
    EXPECT_DOUBLE_EQ(app->flap().reveal(), 1);

    steps.layout(700);
    steps.frame(50ms);
    // Closing eases the same way, so one frame leaves 1 - 0.50, about half revealed, and the open
    // state stays Automatic.
    EXPECT_DOUBLE_EQ(app->flap().reveal(), 1 - one_step) << "narrowing animates it out";
    EXPECT_EQ(app->flap().open, FlapOpen::Automatic);
}

TEST_F(FlapFrame, AStalledFrameMovesTheFlapNoMoreThanATenthOfASecond) {
    auto stalled = demonstration_app();
    auto regular = demonstration_app();
    FlapSteps stalled_steps(*stalled);
    FlapSteps regular_steps(*regular);
    for (FlapSteps* steps : {&stalled_steps, &regular_steps}) {
        // Each app is revealed fully at 800 wide and then narrowed, so both start closing from 1.
        steps->layout(800);
        steps->frame(0s);
        steps->layout(700);
    }
    stalled_steps.frame(2s);
    regular_steps.frame(100ms);
    EXPECT_DOUBLE_EQ(stalled->flap().reveal(), regular->flap().reveal());
    // The 2 s frame counts as 0.1 s: e^-(14 * 0.1) = e^-1.4, about 0.25 still revealed.
    EXPECT_DOUBLE_EQ(stalled->flap().reveal(), std::exp(-1.4));
}

TEST_F(FlapFrame, TheToggleOpensTheOverlayAndAPressBesideItClosesIt) {
    auto app = demonstration_app();
    (void)render(*app, {700, 800});
    const orvo_ui::Rect toggle = app->frame().navigation_toggle;
    ASSERT_FALSE(toggle.empty());

    EXPECT_TRUE(press(*app, toggle.centre()));
    EXPECT_TRUE(app->flap().is_open());
    (void)render(*app, {700, 800});

    const double content_top = app->frame().header_height;
    // While the overlay is open a press on a header tab is taken by the scrim and does not switch
    // screens.
    EXPECT_TRUE(press(*app, tab_rect(*app, Screen::History).centre()));
    EXPECT_EQ(app->screen(), Screen::Changes) << "the header is under the scrim";
    EXPECT_TRUE(app->flap().is_open());

    // A press on the content beside the open flap is consumed and closes it.
    EXPECT_TRUE(press(*app, {500, content_top + 200}));
    EXPECT_EQ(app->flap().open, FlapOpen::Closed);

    EXPECT_TRUE(press(*app, toggle.centre()));
    EXPECT_TRUE(app->flap().is_open());
    EXPECT_TRUE(press(*app, toggle.centre()));
    // A second press on the toggle closes the flap again, since the toggle is not covered.
    EXPECT_EQ(app->flap().open, FlapOpen::Closed) << "the toggle stays above the scrim";
}

TEST_F(FlapFrame, EscapeClosesTheOverlayWhileOtherShortcutsWait) {
    auto app = demonstration_app();
    (void)render(*app, {700, 800});
    app->flap().toggle();

    // While the overlay is open the digit shortcut is not handled and the screen stays put.
    EXPECT_FALSE(key(*app, orvo_ui::Key::Character, U'2'));
    EXPECT_EQ(app->screen(), Screen::Changes);
    EXPECT_TRUE(key(*app, orvo_ui::Key::Escape));
    EXPECT_FALSE(app->flap().is_open());
    EXPECT_TRUE(key(*app, orvo_ui::Key::Character, U'2'));
    EXPECT_EQ(app->screen(), Screen::History);
}

} // namespace
} // namespace git_client::testing
