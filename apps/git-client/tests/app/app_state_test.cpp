/*
 * Checks GitClientApp's state from construction through layout, navigation and view settings. Most
 * tests use a demonstration-mode app over an empty snapshot. Environment variables read at
 * construction choose the starting screen, the diff layout and the flap mode. layout() decides the
 * flap's width mode and whether it animates. The first update() reconciles view settings with a
 * persisted document, and each view toggle queues one encoded action that take_outgoing_action
 * hands back oldest first.
 */
#include "app/app_fixture.hpp"
#include "repo/demonstration.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

using orvo_ui::nav_split::FlapLayout;
using orvo_ui::nav_split::FlapOpen;
using testing::ScopedEnv;

// Demonstration mode with no changes, history or diffs, so only defaults and the environment shape
// the state.
GitClientApp empty_app() {
    return GitClientApp(Demonstration{}, RepoSnapshot{}, DiffTable{});
}

TEST(AppConstruction, FromTheEmptySnapshotNothingIsSelected) {
    const GitClientApp app = empty_app();

    EXPECT_EQ(app.selected_change(), ChangeSelection{});
    // Even an empty history gives a graph one column wide.
    EXPECT_EQ(app.graph().width, 1u);
    EXPECT_EQ(app.screen(), Screen::Changes);
    EXPECT_EQ(app.focused_input(), FocusedInput::None);
    EXPECT_EQ(app.pending_confirmation(), PendingConfirmation{});
    EXPECT_EQ(app.status_message(), std::nullopt);
    EXPECT_EQ(app.repository_mode(), RepositoryMode{Demonstration{}});
    EXPECT_FALSE(app.remote_busy());
    // The flap starts fully open (progress 1.0), with its layout unknown until the first layout
    // call.
    EXPECT_EQ(app.flap().progress, 1.0);
    EXPECT_EQ(app.flap().layout, FlapLayout::Unknown);
    EXPECT_EQ(app.settings(), ViewSettings{});
    EXPECT_EQ(app.settings_sync().settings_override, false);
}

TEST(AppConstruction, SelectsTheFirstNonEmptyListAndBuildsTheGraph) {
    auto demo = demonstration();
    // With staged emptied, unstaged is the first non-empty list, so its first entry and that
    // entry's diff are chosen.
    demo.snapshot.staged.clear();
    const GitClientApp app(Demonstration{}, demo.snapshot, demo.diffs);

    EXPECT_EQ(app.selected_change(), (ChangeSelection{ChangeArea::Unstaged, 0}));
    ASSERT_NE(app.selected_diff(), nullptr);
    EXPECT_EQ(app.selected_diff()->path, demo.snapshot.unstaged[0].path);
    EXPECT_EQ(app.graph().lanes.size(), demo.snapshot.history.size());
}

TEST(AppConstruction, TextInputsCarryTheirIdentities) {
    const GitClientApp app = empty_app();
    struct Expected {
        const orvo_ui::TextInput& input;
        std::string id, label, placeholder;
        orvo_ui::TextInputKind kind;
        double size;
    };
    // Expected id, label, placeholder, kind and text size per input. All three inputs start empty
    // and unfocused.
    const Expected inputs[] = {
        {app.commit_input(), "git.commit-message", "Commit message", "Summary of changes…",
         orvo_ui::TextInputKind::Text, 13},
        {app.branch_input(), "git.branch-name", "New branch name", "new branch name…",
         orvo_ui::TextInputKind::Identifier, 12.5},
        {app.path_input(), "git.repository-path", "Repository path", "/path/to/repository",
         orvo_ui::TextInputKind::Path, 14},
    };
    for (const Expected& e : inputs) {
        EXPECT_EQ(e.input.id(), e.id);
        EXPECT_EQ(e.input.label(), e.label);
        EXPECT_EQ(e.input.placeholder(), e.placeholder);
        EXPECT_EQ(e.input.kind(), e.kind) << e.id;
        EXPECT_EQ(e.input.text_size(), e.size) << e.id;
        EXPECT_EQ(e.input.text(), "");
        EXPECT_FALSE(e.input.focused());
    }
}

// One environment variable, set to a value or left unset for nullopt, and the starting state it
// should produce.
struct EnvCase {
    const char* variable;
    std::optional<std::string> value;
    Screen screen;
    DiffLayout layout;
    bool settings_override;
    FlapOpen flap_open;
};

class AppEnvironment : public ::testing::TestWithParam<EnvCase> {};

TEST_P(AppEnvironment, ChoosesTheStartingView) {
    const EnvCase& c = GetParam();
    // The variable is held while the app below is constructed, since the expected state comes from
    // construction alone.
    const ScopedEnv env(c.variable, c.value);

    const GitClientApp app = empty_app();

    EXPECT_EQ(app.screen(), c.screen);
    EXPECT_EQ(app.settings().diff_layout, c.layout);
    EXPECT_EQ(app.settings_sync().settings_override, c.settings_override);
    EXPECT_EQ(app.flap().open, c.flap_open);
}

constexpr auto changes = Screen::Changes;
constexpr auto unified = DiffLayout::Unified;
constexpr auto automatic = FlapOpen::Automatic;

// GIT_CLIENT_SCREEN matches exactly: history and panels are recognised, while branches and the
// capitalised History fall back to Changes. Any set GIT_CLIENT_SPLIT, even 0 or empty, forces
// Split and marks the settings as overridden, and only an unset one leaves Unified.
// GIT_CLIENT_FLAP_OPEN opens the flap for 1 and also for no, while 0 and empty keep it Automatic.
INSTANTIATE_TEST_SUITE_P(
    Variables, AppEnvironment,
    ::testing::Values(
        EnvCase{"GIT_CLIENT_SCREEN", "history", Screen::History, unified, false, automatic},
        EnvCase{"GIT_CLIENT_SCREEN", "panels", Screen::Branches, unified, false, automatic},
        EnvCase{"GIT_CLIENT_SCREEN", "branches", changes, unified, false, automatic},
        EnvCase{"GIT_CLIENT_SCREEN", "History", changes, unified, false, automatic},
        EnvCase{"GIT_CLIENT_SPLIT", "0", changes, DiffLayout::Split, true, automatic},
        EnvCase{"GIT_CLIENT_SPLIT", "", changes, DiffLayout::Split, true, automatic},
        EnvCase{"GIT_CLIENT_SPLIT", std::nullopt, changes, unified, false, automatic},
        EnvCase{"GIT_CLIENT_FLAP_OPEN", "1", changes, unified, false, FlapOpen::Open},
        EnvCase{"GIT_CLIENT_FLAP_OPEN", "no", changes, unified, false, FlapOpen::Open},
        EnvCase{"GIT_CLIENT_FLAP_OPEN", "0", changes, unified, false, automatic},
        EnvCase{"GIT_CLIENT_FLAP_OPEN", "", changes, unified, false, automatic}));

TEST(AppLayout, TheFlapIsNarrowBelowTheBreakpointExceptOnBranches) {
    GitClientApp app = empty_app();

    // 759.9 is just under the breakpoint and 760 is at it, so the flap becomes Wide at exactly
    // 760.
    app.layout({0, 0, 759.9, 600});
    EXPECT_EQ(app.flap().layout, FlapLayout::Narrow);
    EXPECT_EQ(app.bounds(), (orvo_ui::Rect{0, 0, 759.9, 600}));

    // On Branches the flap is Wide at any width, even at 700.
    app.switch_screen(Screen::Branches);
    EXPECT_EQ(app.flap().layout, FlapLayout::Wide);
    app.layout({0, 0, 700, 600});
    EXPECT_EQ(app.flap().layout, FlapLayout::Wide);

    app.switch_screen(Screen::History);
    EXPECT_EQ(app.flap().layout, FlapLayout::Narrow);
    app.layout({0, 0, 760, 600});
    EXPECT_EQ(app.flap().layout, FlapLayout::Wide);
}

TEST(AppLayout, TheFirstLayoutPlacesTheFlapWithoutAnimation) {
    GitClientApp app = empty_app();
    EXPECT_TRUE(app.needs_another_frame()) << "the flap's target is unknown before a layout";

    // The first layout places the narrow flap closed at progress 0, with no further frames needed.
    app.layout({0, 0, 700, 600});
    EXPECT_EQ(app.flap().progress, 0.0);
    EXPECT_FALSE(app.needs_another_frame());

    app.layout({0, 0, 1280, 800});
    // Later width changes animate, so more frames are requested.
    EXPECT_TRUE(app.needs_another_frame()) << "widening reveals the pane with the animation";
}

TEST(AppLayout, ASwitchBeforeTheFirstLayoutLeavesTheFlapToThatLayout) {
    // A scene switches screens before the window has a size; a wide window must still open with
    // its list shown, not animate it in from a narrow guess.
    GitClientApp app = empty_app();
    // Switching screens before any layout does not fix the flap. The 1280-wide layout then places
    // it Wide and fully open at once.
    app.switch_screen(Screen::History);
    app.layout({0, 0, 1280, 800});
    EXPECT_EQ(app.flap().layout, FlapLayout::Wide);
    EXPECT_EQ(app.flap().progress, 1.0);
    EXPECT_FALSE(app.needs_another_frame());
}

TEST(AppNavigation, SwitchingScreensDropsFocusAndConfirmation) {
    GitClientApp app = empty_app();
    app.focus_input(FocusedInput::CommitMessage);
    // The armed delete is a pending confirmation that the screen switch must clear.
    app.arm_delete_branch("other");
    EXPECT_TRUE(app.commit_input().focused());

    app.switch_screen(Screen::History);

    EXPECT_EQ(app.screen(), Screen::History);
    EXPECT_EQ(app.focused_input(), FocusedInput::None);
    EXPECT_FALSE(app.commit_input().focused());
    EXPECT_EQ(app.pending_confirmation(), PendingConfirmation{});
}

TEST(AppNavigation, FocusIsCarriedByExactlyOneInput) {
    GitClientApp app = empty_app();
    // Focusing a second input moves the focus, leaving only the path input focused.
    app.focus_input(FocusedInput::BranchName);
    app.focus_input(FocusedInput::RepositoryPath);

    EXPECT_FALSE(app.commit_input().focused());
    EXPECT_FALSE(app.branch_input().focused());
    EXPECT_TRUE(app.path_input().focused());
}

TEST(AppSettings, TheFirstUpdateLetsTheDocumentWinUnlessSplitWasForced) {
    auto document = orvo_ui::PersistedDocument::from_json(R"({"settings":{"diff_layout":"split",
        "wrap_lines":true}})");
    ASSERT_TRUE(document);
    GitClientApp app = empty_app();

    // The document's split layout and wrap_lines=true replace the defaults at the first update,
    // and the settings are then marked synchronised.
    app.update(*document);

    EXPECT_EQ(app.settings(), (ViewSettings{DiffLayout::Split, false, true, true}));
    EXPECT_TRUE(app.settings_sync().synchronised);
}

TEST(AppSettings, SplitFromTheEnvironmentIsWrittenAtTheFirstUpdateAndKeepsTheRest) {
    const ScopedEnv env("GIT_CLIENT_SPLIT", "0");
    auto document = orvo_ui::PersistedDocument::from_json(
        R"({"settings":{"diff_layout":"unified","syntax_highlight":false,"wrap_lines":true}})");
    ASSERT_TRUE(document);
    GitClientApp app = empty_app();

    // The forced Split overrides the document's unified, while its syntax_highlight=false and
    // wrap_lines=true are kept. The merged settings are written back into the document.
    app.update(*document);

    EXPECT_EQ(app.settings(), (ViewSettings{DiffLayout::Split, false, false, true}));
    EXPECT_EQ(peek_settings(*document), app.settings());
}

TEST(AppSettings, ViewTogglesRaiseOneEncodedActionEach) {
    GitClientApp app = empty_app();
    app.scroll().diff = 120;

    // Toggling from Unified to Split resets the diff scroll from 120 to 0 and queues one
    // SetDiffLayout action.
    app.toggle_diff_layout();
    EXPECT_EQ(app.settings().diff_layout, DiffLayout::Split);
    EXPECT_EQ(app.scroll().diff, 0);
    EXPECT_EQ(
        app.take_outgoing_action(),
        (orvo_ui::TypedAction{"git_client.action", R"({"SetDiffLayout":{"layout":"split"}})"}));
    // Taking an action removes it, so the queue is empty after that one take.
    EXPECT_EQ(app.take_outgoing_action(), std::nullopt);

    app.toggle_syntax_highlight();
    // The two actions queued here come back in the order they were raised.
    app.raise_setting_action(SetWrapLines{true});
    EXPECT_FALSE(app.settings().syntax_highlight);
    EXPECT_EQ(app.take_outgoing_action(),
              (orvo_ui::TypedAction{"git_client.action", R"({"SetSyntaxHighlight":{"on":false}})"}))
        << "every raised action is kept, oldest first";
    EXPECT_EQ(app.take_outgoing_action(),
              (orvo_ui::TypedAction{"git_client.action", R"({"SetWrapLines":{"on":true}})"}));
    EXPECT_EQ(app.take_outgoing_action(), std::nullopt);
}

} // namespace
} // namespace git_client
