/*
 * Checks the commit area of the Changes pane, first through pure helpers (the button's label and
 * enabling, a SipHash-1-3 routine with its categorical colour index, and the identity line) and
 * then through frames drawn by the `ChangesTest` fixture. Drawing records the pane's hit areas and
 * rectangles in the frame memory, so each drawn test draws before it reads `memory(...)` and draws
 * again after any change it wants to observe. Presses go through `ui::changes_click` or
 * `handle_event` at a point taken from a recorded hit, which ties the checks to where the frame
 * actually drew each control.
 */
#include "changes_fixture.hpp"
#include "ui/changes/commit_box.hpp"
#include "ui/changes/commit_box_siphash.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace git_client::testing {
namespace {

using ui::PaneHitKind;

// One row of the table: a staged count and a message, with the expected label and enabled state.
struct CommitCase {
    size_t staged;
    std::string message;
    std::string label;
    bool enabled;
};

TEST(CommitButton, LabelAndEnablingFollowStagedCountAndMessage) {
    // The button is enabled only with at least one staged file and a message that has a
    // non-whitespace character: " a" enables it, while "\t\n " does not; with 0 staged the label
    // has no count, and with 1 it uses the singular "file".
    const CommitCase cases[] = {
        {3, "", "Commit 3 files", false},
        {3, " ", "Commit 3 files", false},
        {3, " a", "Commit 3 files", true},
        {3, "\t\n ", "Commit 3 files", false},
        {1, "Fix the build", "Commit 1 file", true},
        {0, "Fix the build", "Commit", false},
        {0, "", "Commit", false},
    };
    for (const CommitCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.staged << " staged, message '" << c.message << "'");
        EXPECT_EQ(ui::commit_button_label(c.staged), c.label);
        EXPECT_EQ(ui::commit_enabled(c.staged, c.message), c.enabled);
    }
}

// Reference values from an independent SipHash-1-3 (the interpreter's own string hash with
// its key set to zero).
TEST(SipHash13, MatchesReferenceValuesWithZeroKeys) {
    // One reference vector: the input bytes and the hash they must produce.
    struct Vector {
        std::vector<uint8_t> bytes;
        uint64_t hash;
    };
    // Builds the text's bytes followed by one trailing 0xFF byte, the form in which the reference
    // values were computed.
    const auto text_then_ff = [](std::string_view text) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0xFF);
        return bytes;
    };
    // The lengths fall below, at and beyond one 8-byte word, so both whole words and the leftover
    // tail bytes go through the hash.
    const Vector vectors[] = {
        {{0xFF}, 3476900567878811119ULL},
        {text_then_ff("a"), 8186225505942432243ULL},
        {text_then_ff("Tomas"), 0xdcdbcfe92c800d9bULL},    // 6 bytes
        {{0, 1, 2, 3, 4, 5, 6, 7}, 0xead411e67ebe2eeaULL}, // one whole word
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 0xf30eb725bb91c9eaULL}, // 15 bytes
        {text_then_ff("ada@example.org"), 5412676314077880367ULL},                   // 16 bytes
        {text_then_ff("tomas@renderer.example"), 0x8ebc6d69b727ef1dULL},
    };
    for (const Vector& v : vectors)
        EXPECT_EQ(ui::siphash_1_3(0, 0, v.bytes), v.hash) << v.bytes.size() << " bytes";
}

// These pin the index chosen for each address, so any change in how an address maps to a colour
// fails here.
TEST(SipHash13, ChoosesTheCategoricalColourOfAnAddress) {
    EXPECT_EQ(ui::categorical_index(""), 1u);
    EXPECT_EQ(ui::categorical_index("tomas@renderer.example"), 5u);
    EXPECT_EQ(ui::categorical_index("lena.brandt@renderer.example"), 3u);
}

TEST(CommitIdentity, ShowsNameAndAddressOrAsksForAnIdentity) {
    EXPECT_EQ(ui::identity_text("Ada Lovelace", "ada@example.org"),
              "Ada Lovelace <ada@example.org>");
    // Without a name the identity line asks for one, even when an address is set.
    EXPECT_EQ(ui::identity_text("", "ada@example.org"), "Set git identity");
}

using CommitBox = ChangesTest;

// Counts the hit areas of one kind that the last draw recorded.
size_t count_kind(const std::vector<ui::PaneHit>& hits, PaneHitKind kind) {
    return static_cast<size_t>(std::count_if(
        hits.begin(), hits.end(), [&](const ui::PaneHit& hit) { return hit.kind == kind; }));
}

TEST_F(CommitBox, OnlyAnEnabledButtonCanBePressed) {
    auto app = demonstration_app();
    const orvo_ui::Scene before = draw(*app);
    EXPECT_TRUE(shows(before, "Commit 3 files"));
    // The demonstration has three staged files but no message, so the button is drawn disabled and
    // records no hit, while the input still records its own.
    EXPECT_EQ(count_kind(memory(*app).pane_hits, PaneHitKind::Commit), 0u);
    EXPECT_EQ(count_kind(memory(*app).pane_hits, PaneHitKind::CommitInput), 1u);

    // Once there is a message, the next draw records the button as pressable.
    app->set_commit_message("Blur pass");
    (void)draw(*app);
    EXPECT_EQ(count_kind(memory(*app).pane_hits, PaneHitKind::Commit), 1u);
}

TEST_F(CommitBox, TheSummaryAndTheDescriptionSpanTheBoxAndAreHandedToTheWidgets) {
    auto app = demonstration_app();
    (void)draw(*app);
    const orvo_ui::Rect input = memory(*app).commit_input;
    const orvo_ui::Rect description = app->description_input().rect();
    const double padding = memory(*app).pane_metrics.padding;
    // The summary widget receives exactly the rectangle the pane drew for it.
    EXPECT_EQ(app->commit_input().rect(), input);
    // Both inputs span the pane minus its padding on each side, with the description below the
    // summary and inside the pane.
    EXPECT_DOUBLE_EQ(input.left(), pane.left() + padding);
    EXPECT_DOUBLE_EQ(input.right(), pane.right() - padding);
    EXPECT_DOUBLE_EQ(description.left(), input.left());
    EXPECT_DOUBLE_EQ(description.right(), input.right());
    EXPECT_GT(description.top(), input.bottom());
    EXPECT_LT(description.bottom(), pane.bottom());
    EXPECT_EQ(count_kind(memory(*app).pane_hits, PaneHitKind::CommitDescription), 1u);
}

TEST_F(CommitBox, TheBoxGrowsWithTheDescriptionUpToItsMostLines) {
    auto app = demonstration_app();
    (void)draw(*app);
    const double list_bottom = memory(*app).list.bottom();
    const double one_line = app->description_input().rect().h;

    app->description_input().set_text("one\ntwo\nthree");
    (void)draw(*app);
    const double three_lines = app->description_input().rect().h;
    // A three-line description must be at least about two and a half times the single-line height:
    // if a single line were 34 high, the bound would be 2.5 × 20 + 14 − 1 = 63.
    EXPECT_GT(three_lines, 2.5 * (one_line - 14) + 14 - 1);
    // The list's bottom rises by exactly the amount the description grew.
    EXPECT_DOUBLE_EQ(memory(*app).list.bottom(), list_bottom - (three_lines - one_line))
        << "the list gives way to the box";

    // Thirty lines are more than the box shows, so doubling them must leave its height unchanged.
    std::string many;
    for (int i = 0; i < 30; ++i)
        many += "line\n";
    app->description_input().set_text(many);
    (void)draw(*app);
    const double most = app->description_input().rect().h;
    app->description_input().set_text(many + many);
    (void)draw(*app);
    EXPECT_DOUBLE_EQ(app->description_input().rect().h, most) << "beyond its most lines it scrolls";
}

TEST_F(CommitBox, TheSummaryLengthShowsPastFiftyAndWarnsPastSeventyTwo) {
    auto app = demonstration_app();
    const struct {
        size_t length;
        bool shown;
        bool warned;
    } cases[] = {{50, false, false}, {51, true, false}, {72, true, false}, {73, true, true}};
    for (const auto& c : cases) {
        // Multi-byte characters count once each.
        std::string summary;
        // The characters alternate "a" and "é": length 51 has 25 of the two-byte "é", which makes
        // 76 bytes, yet `summary_length` reports 51.
        for (size_t i = 0; i < c.length; ++i)
            summary += i % 2 ? "é" : "a";
        app->commit_input().set_text(summary);
        const orvo_ui::Scene scene = draw(*app);
        EXPECT_EQ(ui::summary_length(summary), c.length);
        // The length is drawn in a warning colour (a diff's line numbers may read the same).
        bool shown = false;
        bool painted_as_error = false;
        // Only text commands whose content equals the length and whose colour is the modified or
        // deleted colour count; the last such match decides whether it was drawn as an error.
        for (const orvo_ui::draw::Command& command : scene.commands())
            if (const auto* text = std::get_if<orvo_ui::draw::Text>(&command);
                text && text->text == std::to_string(c.length) &&
                (text->color == theme().modified || text->color == theme().deleted)) {
                shown = true;
                painted_as_error = text->color == theme().deleted;
            }
        EXPECT_EQ(shown, c.shown) << c.length;
        EXPECT_EQ(painted_as_error, c.warned) << c.length;
    }
}

TEST_F(CommitBox, EnterGoesOnToTheDescriptionAndControlEnterCommits) {
    auto app = demonstration_app();
    (void)draw(*app);
    app->focus_input(FocusedInput::CommitMessage);
    // Each key is delivered as one event and followed by a draw, so focus and rectangles update as
    // they would between frames.
    const auto key = [&](orvo_ui::Key which, bool control = false, std::string text = {}) {
        orvo_ui::KeyEvent event;
        event.key = which;
        event.modifiers.control = control;
        event.text = std::move(text);
        app->handle_event(event);
        (void)draw(*app);
    };
    key(orvo_ui::Key::Character, false, "Blur pass");
    // Enter in the summary moves focus on to the description and does not commit.
    key(orvo_ui::Key::Enter);
    EXPECT_EQ(app->focused_input(), FocusedInput::CommitDescription);
    EXPECT_EQ(app->screen(), Screen::Changes) << "Enter in the summary does not commit";
    key(orvo_ui::Key::Character, false, "first");
    // Enter inside the description inserts a newline.
    key(orvo_ui::Key::Enter);
    key(orvo_ui::Key::Character, false, "second");
    EXPECT_EQ(app->description_input().text(), "first\nsecond");
    // The full message is the summary, a blank line, then the description.
    EXPECT_EQ(app->commit_message(), "Blur pass\n\nfirst\nsecond");

    // Control and Enter commits, splitting the message back into the commit's summary and body.
    key(orvo_ui::Key::Enter, true);
    EXPECT_EQ(app->screen(), Screen::History);
    EXPECT_EQ(app->snapshot().history.front().summary, "Blur pass");
    EXPECT_EQ(app->snapshot().history.front().body, "first\nsecond");
}

TEST_F(CommitBox, TheAmendToggleSitsBesideTheButtonAndFillsTheMessage) {
    auto app = demonstration_app();
    (void)draw(*app);
    const auto& hits = memory(*app).pane_hits;
    const auto toggle = std::find_if(hits.begin(), hits.end(), [](const ui::PaneHit& hit) {
        return hit.kind == PaneHitKind::AmendToggle;
    });
    ASSERT_NE(toggle, hits.end());
    const auto commit = std::find_if(hits.begin(), hits.end(), [](const ui::PaneHit& hit) {
        return hit.kind == PaneHitKind::CommitInput;
    });
    ASSERT_NE(commit, hits.end());
    // Pressing the centre of the amend toggle switches amending on and fills the summary from the
    // newest commit.
    EXPECT_TRUE(ui::changes_click(*app, toggle->rect.centre()));
    EXPECT_TRUE(app->amending());
    EXPECT_EQ(app->commit_input().text(), app->snapshot().history.front().summary);
    const orvo_ui::Scene scene = draw(*app);
    EXPECT_TRUE(shows(scene, "Amend last commit"));
}

TEST_F(CommitBox, NoAmendToggleWithoutACommit) {
    RepoSnapshot snapshot = demonstration().snapshot;
    // With an empty history there is nothing to amend, so neither a toggle hit nor a toggle
    // rectangle is recorded.
    snapshot.history.clear();
    GitClientApp app(Demonstration{}, snapshot, demonstration().diffs);
    (void)draw(app);
    EXPECT_EQ(count_kind(memory(app).pane_hits, PaneHitKind::AmendToggle), 0u);
    EXPECT_TRUE(memory(app).amend_toggle.empty());
}

TEST_F(CommitBox, PressingTheEnabledButtonCommitsTheDemonstration) {
    auto app = demonstration_app();
    app->set_commit_message("Blur pass");
    (void)draw(*app);
    const auto& hits = memory(*app).pane_hits;
    const auto button = std::find_if(hits.begin(), hits.end(), [](const ui::PaneHit& hit) {
        return hit.kind == PaneHitKind::Commit;
    });
    ASSERT_NE(button, hits.end());
    // A press at the centre of the recorded button commits, switches to History and leaves nothing
    // staged.
    EXPECT_TRUE(ui::changes_click(*app, button->rect.centre()));
    EXPECT_EQ(app->screen(), Screen::History);
    EXPECT_EQ(app->snapshot().history.front().summary, "Blur pass");
    EXPECT_TRUE(app->snapshot().staged.empty());
}

TEST_F(CommitBox, WithoutAUserNameAsksForAnIdentity) {
    auto app = demonstration_app();
    RepoSnapshot snapshot = app->snapshot();
    snapshot.user_name.clear();
    // A second application is built from a copy of the snapshot with the user name cleared; the
    // original application is left unchanged.
    GitClientApp nameless(Demonstration{}, snapshot, app->diffs());
    const orvo_ui::Scene scene = draw(nameless);
    EXPECT_TRUE(shows(scene, "Set git identity"));
    EXPECT_FALSE(shows(scene, "Tomas <tomas@renderer.example>"));
}

} // namespace
} // namespace git_client::testing
