/*
 * Tests the screen shown when no repository is open: where the path input and Open button sit, how
 * presses and Escape move the typing focus, what happens for a blank path or a folder outside any
 * repository, opening from a subfolder, and the accessibility actions. Each test builds the app
 * through the fixture's empty_app and renders once before sending events, because presses are
 * matched against the rectangles the last frame recorded. Presses and keys report whether the app
 * took them, so the EXPECT_TRUE on each event also checks that it was consumed.
 */
#include "frame_fixture.hpp"
#include "support/sandbox.hpp"
#include "support/test_repo.hpp"
#include "ui/frame/frame_layout.hpp"

#include <algorithm>

namespace git_client::testing {
namespace {

using orvo_ui::Key;

using EmptyState = FrameTest;

// Matches whole text runs only, so a string that is merely part of a longer drawn label does not
// count as shown.
bool shows(const orvo_ui::Scene& scene, const std::string& text) {
    const auto texts = scene.texts();
    return std::ranges::find(texts, text) != texts.end();
}

TEST_F(EmptyState, ShowsThePathInputAndOpenButtonAndNoHeader) {
    // The argument becomes the input's starting text, which is why the path itself appears among
    // the scene's texts.
    auto app = empty_app("/srv/checkouts");
    const orvo_ui::Scene scene = render(*app);
    const ui::EmptyStateLayout layout = ui::empty_state_layout(app->bounds());
    EXPECT_EQ(app->path_input().rect(), layout.path_input);
    EXPECT_EQ(app->frame().open_button, layout.open_button);
    EXPECT_TRUE(shows(scene, "No repository open"));
    EXPECT_TRUE(shows(scene, "/srv/checkouts"));
    EXPECT_TRUE(shows(scene, "Open"));
    // An empty layout-switch rectangle means the header with its controls was not drawn at all.
    EXPECT_TRUE(app->frame().layout_switch.empty());
}

TEST_F(EmptyState, APressInThePathInputFocusesItAndTypingGoesThere) {
    auto app = empty_app();
    (void)render(*app);
    EXPECT_TRUE(press(*app, app->path_input().rect().centre()));
    EXPECT_EQ(app->focused_input(), FocusedInput::RepositoryPath);
    EXPECT_TRUE(app->path_input().focused());

    EXPECT_TRUE(type(*app, "/tmp/nothing-here"));
    // The fixture's key helper gives a Character key its text as well, so this appends "1" to what
    // was typed.
    EXPECT_TRUE(key(*app, Key::Character, U'1'));
    EXPECT_EQ(app->path_input().text(), "/tmp/nothing-here1");

    // Escape only gives the focus up; the text typed so far stays in the input.
    EXPECT_TRUE(key(*app, Key::Escape));
    EXPECT_EQ(app->focused_input(), FocusedInput::None);
    EXPECT_FALSE(app->path_input().focused());
    EXPECT_EQ(app->path_input().text(), "/tmp/nothing-here1");

    EXPECT_TRUE(press(*app, app->path_input().rect().centre()));
    // A point near the window corner lies outside the input, so the press takes the focus away
    // again.
    EXPECT_TRUE(press(*app, {5, 5}));
    EXPECT_EQ(app->focused_input(), FocusedInput::None) << "a press outside drops the focus";
}

TEST_F(EmptyState, BlankPathDoesNothingAndAFolderOutsideARepositorySaysSo) {
    // A path of spaces only: Enter leaves the mode unchanged and sets no status message, so a
    // blank path is ignored rather than reported.
    auto app = empty_app("   ");
    (void)render(*app);
    app->focus_input(FocusedInput::RepositoryPath);
    EXPECT_TRUE(key(*app, Key::Enter));
    EXPECT_TRUE(app->in_mode<NoRepository>());
    EXPECT_FALSE(app->status_message());

    const std::string outside = make_temp_dir("plain-folder").string();
    // Spaces around the path are trimmed before the lookup: the expected message carries the bare
    // folder path.
    app->path_input().set_text("  " + outside + " ");
    EXPECT_TRUE(press(*app, app->frame().open_button.centre()));
    EXPECT_TRUE(app->in_mode<NoRepository>());
    const std::string message = "No git repository at " + outside;
    EXPECT_EQ(app->status_message(), message);
    EXPECT_TRUE(shows(render(*app), message)) << "the reason is shown under the input";
}

TEST_F(EmptyState, EnterOpensTheRepositoryAroundTheTypedPath) {
    TestRepo repo("opened");
    // A committed file that is then rewritten leaves exactly one unstaged change for the assertion
    // after opening.
    repo.commit_file("src/main.c", "int main;\n", "Start");
    repo.write("src/main.c", "int main(void);\n");
    auto app = empty_app();
    (void)render(*app, {700, 800});
    EXPECT_TRUE(press(*app, app->path_input().rect().centre()));
    // The typed path is a subfolder inside the repository, yet the mode below names the repository
    // root, so opening finds the enclosing repository.
    app->path_input().set_text(" " + (repo.path() / "src").string() + " ");

    EXPECT_TRUE(key(*app, Key::Enter));
    EXPECT_EQ(app->repository_mode(), RepositoryMode{OpenRepository{repo.path().string()}});
    EXPECT_EQ(app->focused_input(), FocusedInput::None);
    EXPECT_EQ(app->screen(), Screen::Changes);
    ASSERT_EQ(app->snapshot().unstaged.size(), 1u);

    (void)render(*app, {700, 800});
    // At 700 wide the opened repository gets the narrow header with its navigation toggle, and the
    // empty state's input is no longer laid out.
    EXPECT_FALSE(app->frame().navigation_toggle.empty()) << "the header of a narrow window";
    EXPECT_TRUE(app->path_input().rect().empty()) << "the path input is gone";
}

TEST_F(EmptyState, AccessibilityActionsEditOrFocusThePathInput) {
    auto app = empty_app();
    (void)render(*app);
    // A set-value action on "git.open-path" replaces the input's text without giving it the typing
    // focus.
    EXPECT_TRUE(app->perform_action("git.open-path", orvo_ui::AccessAction::set_value("/x")));
    EXPECT_EQ(app->path_input().text(), "/x");
    EXPECT_EQ(app->focused_input(), FocusedInput::None) << "setting a value does not focus";

    EXPECT_TRUE(app->perform_action("git.open-path",
                                    orvo_ui::AccessAction::of(orvo_ui::AccessActionKind::Focus)));
    EXPECT_EQ(app->focused_input(), FocusedInput::RepositoryPath);

    EXPECT_TRUE(app->perform_action("git.open-repository",
                                    orvo_ui::AccessAction::of(orvo_ui::AccessActionKind::Click)));
    // Clicking the open action uses the text set above, and "/x" is not a repository, so the usual
    // message appears.
    EXPECT_EQ(app->status_message(), "No git repository at /x");
    // An unknown action id is not handled and reports false.
    EXPECT_FALSE(app->perform_action("git.unknown",
                                     orvo_ui::AccessAction::of(orvo_ui::AccessActionKind::Click)));
}

} // namespace
} // namespace git_client::testing
