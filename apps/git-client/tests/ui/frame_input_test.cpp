/*
 * Tests how the frame answers input: digit shortcuts, ignored key releases, the diff-layout and
 * syntax settings with the actions they send out, tab presses, text focus with Enter and Escape,
 * the reported caret, wheel scrolling of the commit detail, the repository-less state, and the
 * status line. The parameterised suites take their cases from tables and name each test after its
 * case's name field. Every test renders a frame before sending events so hit rectangles and header
 * height exist.
 */
#include "frame_fixture.hpp"
#include "ui/frame/frame_parts.hpp"

namespace git_client::testing {
namespace {

using orvo_ui::Key;

using FrameInput = FrameTest;

// One keystroke from a starting screen, with the screen expected afterwards and whether the app
// should consume the key.
struct ShortcutCase {
    const char* name;
    Screen start;
    Key key;
    char32_t character;
    orvo_ui::Modifiers modifiers;
    Screen screen;
    bool handled;
};

class Shortcuts : public FrameTest, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(Shortcuts, SwitchScreensOnlyForPlainDigits) {
    const ShortcutCase& c = GetParam();
    auto app = demonstration_app();
    app->switch_screen(c.start);
    (void)render(*app);
    // The handled flag is compared as well as the screen, so an unhandled key must also report
    // false.
    EXPECT_EQ(key(*app, c.key, c.character, c.modifiers), c.handled);
    EXPECT_EQ(app->screen(), c.screen);
}

// Only unmodified 1, 2 and 3 switch screens; Control+2, another letter, and Escape with nothing
// focused are all left unhandled.
INSTANTIATE_TEST_SUITE_P(
    Keys, Shortcuts,
    ::testing::Values(
        ShortcutCase{"One", Screen::History, Key::Character, U'1', {}, Screen::Changes, true},
        ShortcutCase{"Two", Screen::Changes, Key::Character, U'2', {}, Screen::History, true},
        ShortcutCase{"Three", Screen::Changes, Key::Character, U'3', {}, Screen::Branches, true},
        ShortcutCase{"ControlTwo",
                     Screen::Changes,
                     Key::Character,
                     U'2',
                     {.control = true},
                     Screen::Changes,
                     false},
        ShortcutCase{
            "OtherLetter", Screen::History, Key::Character, U'x', {}, Screen::History, false},
        ShortcutCase{
            "EscapeWithoutFocus", Screen::History, Key::Escape, 0, {}, Screen::History, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameInput, KeyReleasesAreIgnored) {
    auto app = demonstration_app();
    (void)render(*app);
    orvo_ui::KeyEvent release;
    release.key = Key::Character;
    release.character = U'2';
    release.pressed = false;
    // A release of "2" is not consumed and leaves the screen alone.
    EXPECT_FALSE(app->handle_event(release));
    EXPECT_EQ(app->screen(), Screen::Changes);
}

TEST_F(FrameInput, DTogglesTheDiffLayoutAndRaisesTheSettingAction) {
    auto app = demonstration_app();
    (void)render(*app);
    // A nonzero diff scroll shows that switching the layout resets it to the top.
    app->scroll().diff = 120;
    EXPECT_TRUE(key(*app, Key::Character, U'd'));
    EXPECT_EQ(app->settings().diff_layout, DiffLayout::Split);
    EXPECT_EQ(app->scroll().diff, 0);
    const auto action = app->take_outgoing_action();
    ASSERT_TRUE(action);
    EXPECT_EQ(action->kind, "git_client.action");
    // The setting leaves the app as one outgoing action whose payload is JSON naming the new split
    // layout.
    EXPECT_EQ(action->payload, R"({"SetDiffLayout":{"layout":"split"}})");
}

TEST_F(FrameInput, EveryTabSwitchesToItsScreen) {
    auto app = demonstration_app();
    (void)render(*app);
    // The demonstration repository shows three tabs, one for each screen visited below.
    ASSERT_EQ(app->frame().tabs.size(), 3u);
    for (const Screen screen : {Screen::History, Screen::Branches, Screen::Changes}) {
        EXPECT_TRUE(press(*app, tab_rect(*app, screen).centre()));
        EXPECT_EQ(app->screen(), screen);
        (void)render(*app);
    }
}

TEST_F(FrameInput, TheLayoutSwitchAndTheSyntaxToggleRaiseTheirSettingActions) {
    auto app = demonstration_app();
    (void)render(*app);

    // The layout switch and the syntax toggle each change their setting and queue an action;
    // taking the first action leaves room for the second.
    EXPECT_TRUE(press(*app, app->frame().layout_switch.centre()));
    EXPECT_EQ(app->settings().diff_layout, DiffLayout::Split);
    auto action = app->take_outgoing_action();
    ASSERT_TRUE(action);
    EXPECT_EQ(action->payload, R"({"SetDiffLayout":{"layout":"split"}})");

    EXPECT_TRUE(press(*app, app->frame().syntax_toggle.centre()));
    EXPECT_FALSE(app->settings().syntax_highlight);
    action = app->take_outgoing_action();
    ASSERT_TRUE(action);
    EXPECT_EQ(action->payload, R"({"SetSyntaxHighlight":{"on":false}})");
}

TEST_F(FrameInput, APressAnywhereDropsTheTextFocus) {
    auto app = demonstration_app();
    (void)render(*app);
    app->focus_input(FocusedInput::CommitMessage);
    // A press on the title block, outside any input, takes away the typing focus.
    EXPECT_TRUE(press(*app, app->frame().title_block.centre()));
    EXPECT_EQ(app->focused_input(), FocusedInput::None);
    EXPECT_FALSE(app->commit_input().focused());
}

TEST_F(FrameInput, EnterSubmitsTheFocusedInputAndEscapeOnlyDropsTheFocus) {
    auto app = demonstration_app();
    (void)render(*app);
    app->focus_input(FocusedInput::CommitMessage);
    EXPECT_TRUE(type(*app, "Tidy"));
    // While an input is focused the digit is typed into it, not taken as a screen shortcut.
    EXPECT_TRUE(key(*app, Key::Character, U'2')) << "typed, not a shortcut";
    EXPECT_EQ(app->screen(), Screen::Changes);
    EXPECT_EQ(app->commit_input().text(), "Tidy2");

    EXPECT_TRUE(key(*app, Key::Escape));
    EXPECT_EQ(app->focused_input(), FocusedInput::None);
    EXPECT_EQ(app->commit_input().text(), "Tidy2");

    // Enter in the summary goes on to the description; Ctrl+Enter commits.
    app->focus_input(FocusedInput::CommitMessage);
    ASSERT_FALSE(app->snapshot().staged.empty());
    const size_t commits = app->snapshot().history.size();
    // Plain Enter in the summary moves the typing to the description and makes no commit.
    EXPECT_TRUE(key(*app, Key::Enter));
    EXPECT_EQ(app->focused_input(), FocusedInput::CommitDescription);
    EXPECT_EQ(app->snapshot().history.size(), commits);
    orvo_ui::Modifiers control;
    control.control = true;
    // Control+Enter commits the staged changes with the summary as its message, adds one commit at
    // the front of the history and switches to History.
    EXPECT_TRUE(key(*app, Key::Enter, 0, control));
    EXPECT_EQ(app->snapshot().history.size(), commits + 1);
    EXPECT_EQ(app->snapshot().history.front().summary, "Tidy2");
    EXPECT_EQ(app->screen(), Screen::History);
}

TEST_F(FrameInput, TheCaretIsReportedOnlyForAFocusedInput) {
    auto app = empty_app("/srv/checkouts");
    (void)render(*app);
    // No caret is reported until an input has the focus and a frame has placed it.
    EXPECT_FALSE(app->text_input_caret());
    app->focus_input(FocusedInput::RepositoryPath);
    (void)render(*app);
    const auto caret = app->text_input_caret();
    ASSERT_TRUE(caret);
    EXPECT_TRUE(app->path_input().rect().contains(caret->centre()));
}

// One wheel event: where it lands, its unit and delta, the detail scroll before it, and the detail
// scroll expected after.
struct WheelCase {
    const char* name;
    Screen screen;
    orvo_ui::Point at;
    orvo_ui::WheelEvent::Unit unit;
    double dy;
    double start;
    double detail;
};

class Wheel : public FrameTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(Wheel, ScrollsTheCommitDetailBesideTheList) {
    const WheelCase& c = GetParam();
    auto app = demonstration_app();
    app->switch_screen(c.screen);
    (void)render(*app, {1280, 300}); // short enough for the commit detail to scroll
    app->scroll().detail = c.start;
    orvo_ui::WheelEvent wheel;
    wheel.position = c.at;
    wheel.unit = c.unit;
    wheel.dy = c.dy;
    (void)app->handle_event(wheel);
    EXPECT_DOUBLE_EQ(app->scroll().detail, c.detail);
}

// Downward is negative dy: two lines move 72, so 36 per line, and pixels move one to one (5
// becomes 15). Scrolling up stops at 0; over the list or on Branches the detail scroll does not
// change.
INSTANTIATE_TEST_SUITE_P(
    Deltas, Wheel,
    ::testing::Values(
        WheelCase{
            "LinesDown", Screen::History, {1000, 400}, orvo_ui::WheelEvent::Unit::Lines, -2, 0, 72},
        WheelCase{"PixelsDown",
                  Screen::History,
                  {1000, 400},
                  orvo_ui::WheelEvent::Unit::Pixels,
                  -10,
                  5,
                  15},
        WheelCase{"NeverAboveTheTop",
                  Screen::History,
                  {1000, 400},
                  orvo_ui::WheelEvent::Unit::Lines,
                  5,
                  40,
                  0},
        WheelCase{"OverTheListNotTheDetail",
                  Screen::History,
                  {100, 400},
                  orvo_ui::WheelEvent::Unit::Lines,
                  -2,
                  0,
                  0},
        WheelCase{"OnBranchesTheDetailStays",
                  Screen::Branches,
                  {1000, 400},
                  orvo_ui::WheelEvent::Unit::Lines,
                  -2,
                  0,
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a repository no shortcut is handled: no screen switch, no layout toggle, no tabs, and a
// header height of 0.
TEST_F(FrameInput, NothingButTheEmptyStateReactsWithoutARepository) {
    auto app = empty_app();
    (void)render(*app);
    EXPECT_FALSE(key(*app, Key::Character, U'2'));
    EXPECT_FALSE(key(*app, Key::Character, U'd'));
    EXPECT_EQ(app->screen(), Screen::Changes);
    EXPECT_EQ(app->settings().diff_layout, DiffLayout::Unified);
    EXPECT_TRUE(app->frame().tabs.empty());
    EXPECT_DOUBLE_EQ(app->frame().header_height, 0);
}

// Entry counts per area, an optional status message, the expected status text, and whether it is
// drawn in the error colour.
struct StatusCase {
    const char* name;
    size_t staged;
    size_t unstaged;
    size_t untracked;
    std::optional<std::string> message;
    std::string text;
    bool error;
};

class StatusLine : public FrameTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusLine, CountsPendingChangesOrShowsTheMessage) {
    const StatusCase& c = GetParam();
    RepoSnapshot snapshot;
    snapshot.name = "atlas";
    snapshot.head = "main";
    // Resizing fills each area with default entries; only their number matters to the status line.
    snapshot.staged.resize(c.staged);
    snapshot.unstaged.resize(c.unstaged);
    snapshot.untracked.resize(c.untracked);
    GitClientApp app(Demonstration{}, std::move(snapshot), {});
    app.set_status_message(c.message);
    (void)render(app);
    EXPECT_EQ(app.frame().status_text, c.text);
    const orvo_ui::Theme theme = orvo_ui::Theme::light();
    // A message is drawn in the theme's deleted colour, and the pending-change count in the
    // secondary text colour.
    EXPECT_EQ(ui::status_line(app, theme).color, c.error ? theme.deleted : theme.secondary_text);
}

// Counts add up across staged, unstaged and untracked (2 + 1 + 3 = 6), a count of one takes the
// singular word, and a message replaces the count.
INSTANTIATE_TEST_SUITE_P(
    Counts, StatusLine,
    ::testing::Values(StatusCase{"None", 0, 0, 0, {}, "0 pending changes", false},
                      StatusCase{"One", 0, 0, 1, {}, "1 pending change", false},
                      StatusCase{"AllAreas", 2, 1, 3, {}, "6 pending changes", false},
                      StatusCase{"Message", 1, 0, 0, "git add src/a.c", "git add src/a.c", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace git_client::testing
