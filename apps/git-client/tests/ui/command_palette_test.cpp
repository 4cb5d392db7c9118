// The command palette over the real application on real repositories: opened by its shortcuts,
// filtered by typing, and running actions that the git command line then sees.
#include "app/app_fixture.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/palette/command_palette_layer.hpp"
#include "orvo_ui/persistence/persisted_document.hpp"
#include "orvo_ui/window/headless.hpp"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace git_client::testing {
namespace {

using orvo_ui::AccessAction;
using orvo_ui::AccessActionKind;
using orvo_ui::AccessNode;
using orvo_ui::Key;
using orvo_ui::Modifiers;
using orvo_ui::PaletteStep;

// Modifier sets for the chords tried below; only Ctrl+K and Ctrl+Shift+P open the palette.
constexpr Modifiers ctrl{.control = true};
constexpr Modifiers ctrl_shift{.shift = true, .control = true};

class CommandPalette : public ::testing::Test {
  protected:
    // Qt reads QT_QPA_PLATFORM to pick its platform plugin. offscreen lets the suite run without a
    // display, and it is set once before any test opens the app.
    static void SetUpTestSuite() { setenv("QT_QPA_PLATFORM", "offscreen", 1); }

    // a.txt committed and then changed, b.txt new.
    CommandPalette() : repo(repo_with_identity("palette")) {
        // Leaves one committed file with an unstaged change and one untracked file, so stage and
        // discard actions have targets in two areas.
        repo.commit_file("a.txt", "one\n", "first");
        repo.write("a.txt", "one\ntwo\n");
        repo.write("b.txt", "new\n");
        app = open_app(repo);
        // The layer works on the app, so the app is opened first. The first frame lays out the
        // palette before any event arrives.
        layer = std::make_unique<orvo_ui::CommandPaletteLayer>(*app);
        frame();
    }

    // The next frame, as the window draws one after every event.
    orvo_ui::Scene frame(orvo_ui::Size size = {1280, 800}) {
        // Each frame uses the fixture's ui state at the given size in the light theme.
        orvo_ui::FrameHarness harness(ui, *layer, size, orvo_ui::ThemeName::Light);
        return harness.render_scene();
    }

    bool key(Key name, char32_t character = 0, Modifiers modifiers = {}) {
        orvo_ui::KeyEvent event;
        event.key = name;
        event.character = character;
        event.modifiers = modifiers;
        // Plain character keys also carry the text they type. A command chord such as Ctrl+K
        // carries none, so it cannot leak into a focused input.
        if (name == Key::Character && !modifiers.command())
            event.text = std::string(1, static_cast<char>(character));
        // The frame is drawn even when the event was not consumed, and the result is returned
        // after it.
        const bool consumed = layer->handle_event(event);
        frame();
        return consumed;
    }

    // An auto-repeated press, or the release that ends a held key.
    bool held(Key name, bool pressed = true) {
        orvo_ui::KeyEvent event;
        event.key = name;
        event.pressed = pressed;
        // repeat follows pressed: either a repeated press, or a plain release with repeat false.
        event.repeat = pressed;
        const bool consumed = layer->handle_event(event);
        frame();
        return consumed;
    }

    void type(std::string text) {
        // Text arrives as its own event, apart from key presses.
        layer->handle_event(orvo_ui::TextEvent{std::move(text)});
        frame();
    }

    void press(orvo_ui::Point at) {
        orvo_ui::PointerEvent event;
        // Only the press is sent, with no release; the palette acts on it.
        event.kind = orvo_ui::PointerEvent::Kind::Press;
        event.position = at;
        event.button = orvo_ui::PointerButton::Primary;
        layer->handle_event(event);
        frame();
    }

    // Opens the palette and types the filter.
    void filter(std::string text) {
        ASSERT_TRUE(key(Key::Character, U'k', ctrl));
        type(std::move(text));
    }

    // Which step the open palette is at: List, Value or Confirm.
    [[nodiscard]] PaletteStep step() const { return layer->session().step(); }

    [[nodiscard]] std::vector<AccessNode> rows() const {
        // Rows are the accessibility children whose id starts with palette.action:, so only rows
        // passing the filter appear.
        std::vector<AccessNode> result;
        for (const AccessNode& node : layer->accessibility().children)
            if (node.id.starts_with("palette.action:"))
                result.push_back(node);
        return result;
    }

    // "label — resource title" of every row that passes the filter.
    [[nodiscard]] std::vector<std::string> row_texts() const {
        std::vector<std::string> texts;
        // For file rows the description already joins file and area with a dash, so a row reads
        // "label — file — area".
        for (const AccessNode& row : rows())
            texts.push_back(row.label + " — " + row.description);
        return texts;
    }

    [[nodiscard]] AccessNode node(std::string_view id) const {
        const AccessNode root = layer->accessibility();
        const AccessNode* found = root.find(id);
        // A missing id fails the check but returns an empty node, so the test can go on.
        EXPECT_NE(found, nullptr) << "no node " << id;
        return found ? *found : AccessNode{};
    }

    [[nodiscard]] std::string staged() const {
        // git diff --cached --name-only prints the staged paths one per line, and nothing when
        // nothing is staged.
        return repo.git({"diff", "--cached", "--name-only"});
    }

    // Shared by every frame of one test.
    orvo_ui::UiState ui;
    TestRepo repo;
    // Declared before layer, so the layer, which works on the app, is destroyed first.
    std::unique_ptr<GitClientApp> app;
    std::unique_ptr<orvo_ui::CommandPaletteLayer> layer;
};

TEST_F(CommandPalette, OpensOnItsShortcutsEvenWhileAnInputOfTheAppHasFocus) {
    struct Case {
        std::string_view keys;
        char32_t character;
        Modifiers modifiers;
        bool opens;
    };
    const Case cases[] = {
        {"Ctrl+Shift+P", U'p', ctrl_shift, true},
        {"Ctrl+K", U'k', ctrl, true},
        {"Ctrl+P", U'p', ctrl, false},
        {"Ctrl+Shift+K", U'k', ctrl_shift, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Each case starts from an empty commit message with its input focused, so the shortcut
        // must win over the input.
        app->set_commit_message("");
        app->focus_input(FocusedInput::CommitMessage);
        key(Key::Character, c.character, c.modifiers);
        // The two near misses leave the palette closed, and the loop moves on.
        ASSERT_EQ(layer->is_open(), c.opens);
        if (!c.opens)
            continue;
        const AccessNode input = node("palette.filter");
        EXPECT_EQ(input.label, "Filter actions");
        EXPECT_TRUE(input.focused);
        type("x");
        EXPECT_EQ(node("palette.filter").value, "x");
        // Typing reached the palette filter and not the commit input beneath it.
        EXPECT_EQ(app->commit_input().text(), "") << "typing went to the palette only";
        EXPECT_TRUE(key(Key::Escape));
        EXPECT_FALSE(layer->is_open());
        // Closing removes the filter node from the tree altogether.
        EXPECT_EQ(layer->accessibility().find("palette.filter"), nullptr);
    }
}

TEST_F(CommandPalette, FilterKeepsTheMatchingActionsInCatalogueOrder) {
    // An empty filter lists the whole catalogue.
    filter("");
    EXPECT_GT(rows().size(), 15u) << "every action of the catalogue";
    // Matching ignores case: FILE finds the file actions, for a.txt before b.txt.
    type("FILE");
    EXPECT_EQ(row_texts(), (std::vector<std::string>{
                               "Stage file — a.txt — unstaged",
                               "Discard file changes — a.txt — unstaged",
                               "Stage file — b.txt — untracked",
                               "Discard file changes — b.txt — untracked",
                           }));
    // The filter becomes "FILE b.txt", and the added words drop the a.txt rows.
    type(" b.txt");
    EXPECT_EQ(row_texts(), (std::vector<std::string>{
                               "Stage file — b.txt — untracked",
                               "Discard file changes — b.txt — untracked",
                           }));
    const std::vector<AccessNode> shown = rows();
    // The first match starts selected and Down moves the selection. The selected row has a
    // non-empty rect, so it is laid out on screen.
    EXPECT_TRUE(shown[0].selected);
    EXPECT_FALSE(shown[1].selected);
    key(Key::Down);
    EXPECT_TRUE(rows()[1].selected);
    EXPECT_FALSE(rows()[1].rect.empty());
}

TEST_F(CommandPalette, StagesTheFileTypedIntoTheFilter) {
    // Enter runs the single matching row, which stages a.txt and closes the palette.
    filter("stage file a.txt");
    key(Key::Enter);
    EXPECT_FALSE(layer->is_open());
    EXPECT_EQ(staged(), "a.txt\n");
}

TEST_F(CommandPalette, AsksForTheValueOfAnActionThatTakesOne) {
    struct Case {
        std::string_view submitted_by;
        std::string branch;
        std::optional<AccessActionKind> action; // none: Enter
    };
    const Case cases[] = {
        {"Enter", "topic/enter", std::nullopt},
        {"the default action", "topic/default", AccessActionKind::Default},
        {"a click", "topic/click", AccessActionKind::Click},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.submitted_by);
        // Each case ends with the palette closed, so this opens it afresh.
        filter("create branch");
        key(Key::Enter);
        // An action that needs a value switches to the value step instead of running.
        ASSERT_EQ(step(), PaletteStep::Value);
        const AccessNode input = node("palette.value");
        EXPECT_EQ(input.label, "Branch name");
        EXPECT_TRUE(input.focused);
        type(c.branch);
        // The value is submitted through an accessibility action on the value node or with Enter,
        // and all three ways must create the branch.
        if (c.action)
            EXPECT_TRUE(layer->perform_action("palette.value", AccessAction::of(*c.action)));
        else
            key(Key::Enter);
        EXPECT_FALSE(layer->is_open());
        // Listing the branch by its short name shows that git has it.
        EXPECT_EQ(repo.git({"branch", "--list", c.branch, "--format=%(refname:short)"}),
                  c.branch + "\n");
    }
}

// Auto-repeat of a held Enter or Escape: only the first press counts, and once it closed the
// palette, the rest of the hold does not reach the application either.
TEST_F(CommandPalette, AHeldKeyActsOnlyOnce) {
    filter("discard file a.txt");
    key(Key::Enter);
    // Discarding asks first, so the palette waits at Confirm.
    ASSERT_EQ(step(), PaletteStep::Confirm);
    // The repeated Enter is consumed, yet it neither confirms nor touches the file.
    EXPECT_TRUE(held(Key::Enter));
    EXPECT_EQ(step(), PaletteStep::Confirm) << "a repeat never confirms";
    EXPECT_EQ(repo.read("a.txt"), "one\ntwo\n");
    // A fresh Escape goes back to the list, its repeat must not close the list, and the last
    // Escape closes it.
    key(Key::Escape);
    held(Key::Escape);
    EXPECT_EQ(step(), PaletteStep::List) << "a repeated Escape does not close the list";
    key(Key::Escape);

    filter("create branch");
    key(Key::Enter);
    ASSERT_EQ(step(), PaletteStep::Value);
    held(Key::Enter);
    // Staying on Value with no notice shows that the repeat was ignored rather than rejected.
    EXPECT_EQ(step(), PaletteStep::Value);
    EXPECT_EQ(layer->session().notice(), std::nullopt) << "no empty value was submitted";
    // The first Escape goes back to the list, and the second closes the palette.
    key(Key::Escape);
    key(Key::Escape);

    // A message is ready and its input focused, so an Enter reaching the app could commit.
    app->set_commit_message("held enter");
    app->focus_input(FocusedInput::CommitMessage);
    filter("stage file a.txt");
    // This press runs the action, which stages a.txt and closes the palette.
    key(Key::Enter);
    ASSERT_FALSE(layer->is_open());
    // The rest of the hold, its repeats and the release, is still swallowed by the layer.
    EXPECT_TRUE(held(Key::Enter));
    EXPECT_TRUE(held(Key::Enter, false));
    EXPECT_EQ(repo.git({"rev-list", "--count", "HEAD"}), "1\n") << "the commit input saw no Enter";
    // A fresh Enter reaches the app. With no input focused after an action, it puts the focus back
    // into the commit input and commits nothing.
    key(Key::Enter);
    EXPECT_EQ(app->focused_input(), FocusedInput::CommitMessage) << "a new press is the app's";
    EXPECT_EQ(repo.git({"rev-list", "--count", "HEAD"}), "1\n");
    // Ctrl+Enter commits the staged a.txt with the ready message.
    key(Key::Enter, 0, ctrl);
    EXPECT_EQ(repo.git({"rev-list", "--count", "HEAD"}), "2\n");
}

// The palette borrows the keys: closed, it gives the focus back to where it was. The caret comes
// back only when the palette was cancelled; after an action the next keys drive the window.
TEST_F(CommandPalette, ClosingGivesTheFocusBackAndTheCaretOnlyWhenCancelled) {
    struct Case {
        std::string_view closed_by;
        bool cancelled;
    };
    const Case cases[] = {
        {"Escape", true}, {"a press outside", true}, {"running an action", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closed_by);
        // Returns to the changes screen each time, because the action case ends on the branches
        // screen.
        app->switch_screen(Screen::Changes);
        app->set_commit_message("msg");
        app->focus_input(FocusedInput::CommitMessage);
        // The action case filters to a row it can run; the others open on an empty filter.
        filter(c.cancelled ? "" : "stage file b.txt");
        EXPECT_EQ(app->focused_input(), FocusedInput::None) << "no caret under the palette";
        EXPECT_EQ(app->text_input_caret(), std::nullopt);
        if (c.closed_by == "Escape")
            key(Key::Escape);
        else if (c.cancelled)
            press({1, 1});
        else
            key(Key::Enter);
        ASSERT_FALSE(layer->is_open());
        // In every case the commit box region regains focus; only the input focus depends on how
        // the palette closed.
        EXPECT_EQ(app->focused_region(), FocusRegion::CommitBox);
        if (c.cancelled) {
            EXPECT_EQ(app->focused_input(), FocusedInput::CommitMessage);
            // After a cancel, the next text goes into the commit message again.
            type("!");
            EXPECT_EQ(app->commit_input().text(), "msg!");
            continue;
        }
        EXPECT_EQ(app->focused_input(), FocusedInput::None);
        // After an action the text goes nowhere, and the key 3 reaches the window, which shows the
        // branches screen.
        type("3");
        EXPECT_TRUE(key(Key::Character, U'3'));
        EXPECT_EQ(app->screen(), Screen::Branches) << "the key meant for the window reached it";
        EXPECT_EQ(app->commit_input().text(), "msg");
    }

    app->switch_screen(Screen::Changes);
    frame();
    // A region has focus instead of an input, and an action is run; the region still gets its
    // focus back.
    app->focus_region(FocusRegion::Diff);
    filter("unstage all");
    key(Key::Enter);
    ASSERT_FALSE(layer->is_open());
    EXPECT_EQ(app->focused_region(), FocusRegion::Diff) << "a region gets its focus back";
}

TEST_F(CommandPalette, ShowsTheKeyOfEveryActionThatHasOne) {
    struct Case {
        std::string_view filter;
        std::string_view label;
        std::string_view key;
    };
    const Case cases[] = {
        {"show changes", "Show changes", "1"},
        {"show history", "Show history", "2"},
        {"show branches", "Show branches and remotes", "3"},
        {"diff layout", "Diff layout: side-by-side", "d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each filter must leave exactly one row, so rows().at(0) is the row under test.
        filter(std::string(c.filter));
        ASSERT_EQ(row_texts().size(), 1u);
        const orvo_ui::Rect row = rows().at(0).rect;
        const orvo_ui::Scene scene = frame();
        // Looks for a text command with exactly the given string whose origin lies inside the
        // row's rect.
        const auto drawn_in_row = [&](std::string_view text) -> const orvo_ui::draw::Text* {
            for (const orvo_ui::draw::Command& command : scene.commands())
                if (const auto* drawn = std::get_if<orvo_ui::draw::Text>(&command))
                    if (drawn->text == text && row.contains(drawn->origin))
                        return drawn;
            return nullptr;
        };
        const orvo_ui::draw::Text* label = drawn_in_row(c.label);
        const orvo_ui::draw::Text* shortcut = drawn_in_row(c.key);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(shortcut, nullptr) << "the key in the action's row";
        EXPECT_GT(shortcut->origin.x, row.x + row.w / 2) << "at the row's right";
        // Escape closes the list before the next case opens it again.
        key(Key::Escape);
    }
}

TEST_F(CommandPalette, DiscardsOnlyOnceConfirmed) {
    filter("discard file a.txt");
    ASSERT_EQ(rows().size(), 1u);
    key(Key::Enter);
    ASSERT_EQ(step(), PaletteStep::Confirm);
    EXPECT_EQ(node("palette.confirm").label, "Discard file changes");
    EXPECT_EQ(node("palette.cancel").label, "Cancel");
    const std::vector<std::string> texts = frame().texts();
    EXPECT_NE(std::ranges::find(texts, "Discard file changes?"), texts.end());
    // Nothing is discarded before confirming.
    EXPECT_EQ(repo.read("a.txt"), "one\ntwo\n");

    key(Key::Escape);
    EXPECT_EQ(step(), PaletteStep::List) << "Escape goes back to the list";
    EXPECT_EQ(repo.read("a.txt"), "one\ntwo\n");

    // The list kept its filter, so Enter reaches Confirm on the same row, and the second Enter
    // confirms.
    key(Key::Enter);
    ASSERT_EQ(step(), PaletteStep::Confirm);
    key(Key::Enter);
    EXPECT_FALSE(layer->is_open());
    // a.txt is back to its committed text, and status lists only the untracked b.txt.
    EXPECT_EQ(repo.read("a.txt"), "one\n");
    EXPECT_EQ(porcelain(repo), "?? b.txt\n");
}

TEST_F(CommandPalette, AFailureStaysVisibleUntilTheUserMovesOn) {
    filter("commit staged");
    key(Key::Enter);
    ASSERT_EQ(step(), PaletteStep::Value);
    key(Key::Enter); // nothing staged, no message: the application says what is wrong
    ASSERT_EQ(step(), PaletteStep::Value);
    const std::string failure = node("palette.notice").label;
    EXPECT_FALSE(failure.empty());
    // The notice still shows two frames later, not just in the frame right after the failure.
    for (int frames = 0; frames < 2; ++frames) {
        const std::vector<std::string> texts = frame().texts();
        EXPECT_NE(std::ranges::find(texts, failure), texts.end());
    }
    key(Key::Escape);
    EXPECT_EQ(step(), PaletteStep::List);
    key(Key::Escape);
    EXPECT_FALSE(layer->is_open());
    // No commit was made; HEAD still counts one.
    EXPECT_EQ(repo.git({"rev-list", "--count", "HEAD"}), "1\n");
}

TEST_F(CommandPalette, APressChoosesARowAndAPressOutsideCloses) {
    filter("stage file b.txt");
    ASSERT_EQ(rows().size(), 1u);
    // A press outside closes the palette without running the filtered row.
    press({1, 1});
    EXPECT_FALSE(layer->is_open());
    EXPECT_EQ(staged(), "");

    filter("stage file b.txt");
    // A press on the row's centre runs it.
    press(rows().at(0).rect.centre());
    EXPECT_FALSE(layer->is_open());
    EXPECT_EQ(staged(), "b.txt\n");
}

TEST_F(CommandPalette, ScriptsFilterAndActivateRowsByNodeId) {
    ASSERT_TRUE(key(Key::Character, U'p', ctrl_shift));
    // Setting the filter node's value works like typing into it.
    EXPECT_TRUE(layer->perform_action("palette.filter", AccessAction::set_value("stage all")));
    frame();
    const std::vector<AccessNode> shown = rows();
    ASSERT_EQ(row_texts().size(), 2u) << "Stage all changes, Unstage all changes";
    EXPECT_TRUE(shown[0].id.ends_with(":stage-all")) << shown[0].id;
    // The default action on a row's id runs that row, as Enter would.
    EXPECT_TRUE(layer->perform_action(shown[0].id, AccessAction::of(AccessActionKind::Default)));
    frame();
    EXPECT_FALSE(layer->is_open());
    EXPECT_EQ(staged(), "a.txt\nb.txt\n");
    EXPECT_FALSE(layer->perform_action(shown[0].id, AccessAction::of(AccessActionKind::Default)))
        << "closed, the id is the application's to answer";
}

// Past the catalogue's listing limit of tags, a tag is still found by name and shown in its card.
TEST_F(CommandPalette, FindsEveryTagByNameAndShowsItInItsCard) {
    std::string updates;
    for (int i = 0; i < 40; ++i)
        updates += "create refs/tags/release-" + std::to_string(i) + " HEAD\n";
    // git update-ref --stdin reads one create command per line, and status 0 means all forty tags
    // were written in one call.
    ASSERT_EQ(run_command(repo.path(), {"git", "update-ref", "--stdin"}, updates).status, 0);
    // Reloads so the app sees the new tags.
    app->reload();
    // release-39 is the last of the forty, past the listing limit, yet the filter finds it.
    filter("release-39");
    EXPECT_EQ(row_texts(), (std::vector<std::string>{"Show tag — release-39"}));
    key(Key::Enter);
    EXPECT_FALSE(layer->is_open());
    // Running it shows the branches screen with the tags card focused and the tag marked.
    EXPECT_EQ(app->screen(), Screen::Branches);
    EXPECT_EQ(app->focused_card(), RefsCard::Tags);
    ASSERT_TRUE(app->card_mark());
    EXPECT_EQ(app->card_mark()->name, "release-39");
}

// The window talks to the layer: its opening must reach the application,
// which follows the repository from then on.
TEST_F(CommandPalette, HandsTheWindowsOpeningToTheApplication) {
    FrameRequests frames;
    // Every frame the layer asks for is counted, and the loop below waits on that count.
    layer->window_opened([&frames] { frames.request(); });
    orvo_ui::PersistedDocument document;
    // Watching may start only after some updates, so the loop polls with a 20-second bound.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!app->watching() && std::chrono::steady_clock::now() < deadline) {
        // Each pass notes the count, runs one update, then waits on frames requested after that
        // count, bounded by 100 ms.
        const uint64_t seen = frames.count();
        layer->update(document);
        frames.wait_after(seen, std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(app->watching());
}

} // namespace
} // namespace git_client::testing
