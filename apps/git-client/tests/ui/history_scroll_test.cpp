/*
 * Drives the history screen with wheel events and arrow keys on real test repositories and checks
 * the detail and list scroll offsets the app keeps. A render comes first, so that the frame's
 * history memory (detail content height, row pitch, list rectangle) is filled before events are
 * handled. Tests render again between steps. The arrow-key run is repeated for a wide and a narrow
 * window.
 */
#include "app/app_fixture.hpp"
#include "frame_fixture.hpp"
#include "ui/frame/panes.hpp"

#include <fmt/format.h>
#include <string>

namespace git_client::testing {
namespace {

using orvo_ui::Key;

class HistoryScroll : public FrameTest {
  protected:
    // Sends one line-unit wheel event per notch; in these tests a dy of −1 moves the scroll
    // further down the content.
    static void wheel_down(GitClientApp& app, orvo_ui::Point at, int notches) {
        for (int i = 0; i < notches; ++i) {
            orvo_ui::WheelEvent wheel;
            wheel.position = at;
            wheel.unit = orvo_ui::WheelEvent::Unit::Lines;
            wheel.dy = -1;
            (void)app.handle_event(wheel);
        }
    }

    // The height the panes scroll within: the window height less the header.
    static double viewport(const GitClientApp& app) {
        return app.bounds().h - app.frame().header_height;
    }
};

TEST_F(HistoryScroll, TheDetailStopsAtTheEndOfItsContent) {
    TestRepo repo = repo_with_identity("history-detail-end");
    repo.commit_file("short.txt", "one\n", "A short commit");
    // Thirty story lines make the newest commit's detail taller than the viewport. Fifteen notches
    // overshoot its end, and the scroll must be clamped at content minus viewport.
    std::string message = "A commit with a long story\n\n";
    for (int i = 0; i < 30; ++i)
        message += fmt::format("Line {} of the story.\n", i);
    repo.commit_file("long.txt", "two\n", message);
    const auto app = open_app(repo);
    ASSERT_TRUE(app);
    app->switch_screen(Screen::History);
    (void)render(*app);
    const orvo_ui::Point over_detail{1000, 400};

    wheel_down(*app, over_detail, 15);
    const double content = app->frame().history.detail_content;
    ASSERT_GT(content, viewport(*app));
    EXPECT_DOUBLE_EQ(app->scroll().detail, content - viewport(*app));
    (void)render(*app);
    wheel_down(*app, over_detail, 1);
    EXPECT_DOUBLE_EQ(app->scroll().detail, content - viewport(*app)) << "it stays at the end";

    // Commit 1 is the short one; its detail fits, so the wheel leaves the scroll at 0.
    app->select_commit(1);
    (void)render(*app);
    wheel_down(*app, over_detail, 15);
    EXPECT_EQ(app->scroll().detail, 0) << "a commit that fits does not scroll";
}

// The parameter is the window width; widths above 760 are named Wide.
class ArrowKeys : public HistoryScroll, public ::testing::WithParamInterface<double> {};

TEST_P(ArrowKeys, KeepTheSelectedCommitInView) {
    TestRepo repo = repo_with_identity("history-arrows");
    for (int i = 0; i < 30; ++i)
        repo.commit_empty(fmt::format("Step {}", i));
    const auto app = open_app(repo);
    ASSERT_TRUE(app);
    app->switch_screen(Screen::History);
    const orvo_ui::Size size{GetParam(), 800};
    (void)render(*app, size);

    // In content coordinates a row's top is the pitch times its index. The selection counts as in
    // view when its whole row_height lies between the scroll and the scroll plus the viewport.
    const auto selected_in_view = [&] {
        const ui::HistoryMemory& memory = app->frame().history;
        const double top = memory.row_pitch * static_cast<double>(app->selected_commit());
        const double scroll = app->scroll().history;
        return top >= scroll && top + memory.row_height <= scroll + viewport(*app);
    };
    for (int i = 0; i < 25; ++i) {
        EXPECT_TRUE(key(*app, Key::Down));
        ASSERT_TRUE(selected_in_view()) << "after " << i + 1 << " steps down";
    }
    EXPECT_EQ(app->selected_commit(), 25u);
    EXPECT_GT(app->scroll().history, 0);
    EXPECT_LE(app->scroll().history, ui::history_scroll_limit(*app, viewport(*app)));
    // Only the wide layout is checked against the painted rectangles: after a fresh render, row 25
    // must lie within the list's top and bottom.
    if (!app->narrow()) {
        (void)render(*app, size);
        const ui::HistoryMemory& memory = app->frame().history;
        const orvo_ui::Rect row = memory.rows[25];
        EXPECT_GE(row.top(), memory.list.top());
        EXPECT_LE(row.bottom(), memory.list.bottom());
    }

    // Twenty-five steps up from commit 25 reach commit 0, where the scroll must be back at 0.
    for (int i = 0; i < 25; ++i) {
        EXPECT_TRUE(key(*app, Key::Up));
        ASSERT_TRUE(selected_in_view()) << "after " << i + 1 << " steps up";
    }
    EXPECT_EQ(app->scroll().history, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ArrowKeys, ::testing::Values(1280.0, 700.0),
                         [](const auto& info) { return info.param > 760 ? "Wide" : "Narrow"; });

} // namespace
} // namespace git_client::testing
