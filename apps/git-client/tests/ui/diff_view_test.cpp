/*
 * Drives GitClientApp's diff pane and checks the scenes it draws: which hunk and file buttons a
 * change offers, notices for empty or binary diffs, title shortening, scroll limit and scroll bar,
 * syntax and white-space marking, and wrapping and clipping of long lines. Helpers pull texts,
 * rounded fills and clip rectangles out of a Scene's command list, so the checks rest on what was
 * drawn. The confirmation tests run on real repositories from three_hunk_repo or
 * repo_with_identity. They check that Discard file and a hunk's Discard arm a question on the
 * first press and act on the second, and that other presses, reloads, selection moves, typed
 * operations, staging and screen switches drop the question. The last tests press through the
 * whole window and compare git's own diff output before and after.
 */
#include "actions/operation.hpp"
#include "changes_fixture.hpp"
#include "orvo_ui/widgets/scroll_bar.hpp"
#include "ui/diff/diff_layout.hpp"
#include "ui/diff/diff_rows.hpp"

#include <string>
#include <variant>

namespace git_client::testing {
namespace {

using ui::HunkButtonKind;
using ui::PaneHitKind;

using DiffView = ChangesTest;

// The texts drawn in one colour.
std::vector<std::string> texts_in(const orvo_ui::Scene& scene, orvo_ui::Color colour) {
    // Collects, in drawing order, the text of every Text command whose colour equals `colour`
    // exactly.
    std::vector<std::string> texts;
    for (const auto& command : scene.commands())
        if (const auto* text = std::get_if<orvo_ui::draw::Text>(&command);
            text && text->color == colour)
            texts.push_back(text->text);
    return texts;
}

// Compares whole strings, so a text only counts if it matches exactly, not if it merely contains
// the part.
bool contains(const std::vector<std::string>& texts, std::string_view text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The demonstration app opens on a staged change. An empty discard_file rectangle means no Discard
// file button was laid out, and every hunk button must be a Toggle, drawn as "Unstage hunk".
TEST_F(DiffView, AStagedChangeOffersUnstagingOnly) {
    auto app = demonstration_app();
    ASSERT_EQ(app->selected_change().area, ChangeArea::Staged);
    const orvo_ui::Scene scene = draw(*app);

    EXPECT_TRUE(shows(scene, "src/render/scene.cpp"));
    EXPECT_TRUE(shows(scene, "Unstage hunk"));
    EXPECT_FALSE(shows(scene, "Stage hunk"));
    EXPECT_FALSE(shows(scene, "Discard"));
    EXPECT_FALSE(shows(scene, "Discard file"));
    EXPECT_TRUE(memory(*app).discard_file.empty());
    ASSERT_FALSE(memory(*app).hunk_buttons.empty());
    for (const ui::HunkButton& button : memory(*app).hunk_buttons)
        EXPECT_EQ(button.kind, HunkButtonKind::Toggle);
}

// With an unstaged change selected, each hunk offers Stage and Discard, but the demonstration
// still gives no file-wide discard.
TEST_F(DiffView, TheDemonstrationOffersNoDiscardFile) {
    auto app = demonstration_app();
    app->select_change(ChangeArea::Unstaged, 0);
    const orvo_ui::Scene scene = draw(*app);
    EXPECT_TRUE(shows(scene, "Stage hunk"));
    EXPECT_TRUE(shows(scene, "Discard"));
    EXPECT_FALSE(shows(scene, "Discard file"));
    EXPECT_TRUE(memory(*app).discard_file.empty());
}

// Staged change 2 of the demonstration is a rename, so the title joins both paths with an arrow
// and the counts use a minus sign.
TEST_F(DiffView, RenamesShowBothPathsAndTheCounts) {
    auto app = demonstration_app();
    app->select_change(ChangeArea::Staged, 2);
    const orvo_ui::Scene scene = draw(*app);
    EXPECT_TRUE(shows(scene, "src/gpu/adapter.cpp  →  src/gpu/device.cpp"));
    EXPECT_TRUE(shows(scene, "+3  −3"));
}

// Toggling twice brings the unified layout back, and its hunk buttons with it.
TEST_F(DiffView, SplitLayoutHasNoHunkButtons) {
    auto app = demonstration_app();
    app->toggle_diff_layout();
    const orvo_ui::Scene split = draw(*app);
    EXPECT_TRUE(memory(*app).hunk_buttons.empty());
    EXPECT_FALSE(shows(split, "Unstage hunk"));

    app->toggle_diff_layout();
    const orvo_ui::Scene unified = draw(*app);
    EXPECT_FALSE(memory(*app).hunk_buttons.empty());
    EXPECT_TRUE(shows(unified, "Unstage hunk"));
}

// Both a binary diff and an empty diff text end in a notice instead of lines, and neither draws
// hunk buttons.
TEST_F(DiffView, ShowsWhyThereIsNoDiff) {
    struct Case {
        const char* diff_text;
        const char* notice;
    };
    const Case cases[] = {
        {"diff --git a/logo.png b/logo.png\nBinary files a/logo.png and b/logo.png differ\n",
         "Binary file — no textual diff"},
        {"", "No changes to display"},
    };
    for (const Case& c : cases) {
        auto app = app_with_diff("logo.png", c.diff_text);
        EXPECT_TRUE(shows(draw(*app), c.notice)) << c.notice;
        EXPECT_TRUE(memory(*app).hunk_buttons.empty());
    }
    // An app with an empty snapshot has nothing selected, so the pane asks for a selection.
    GitClientApp nothing(Demonstration{}, RepoSnapshot{}, DiffTable{});
    EXPECT_TRUE(shows(draw(nothing), "Select a file to view its diff"));
}

// The text drawn that contains `part`, if any.
std::string text_with(const orvo_ui::Scene& scene, std::string_view part) {
    // Returns the first drawn text that contains `part`, or an empty string when none does.
    for (const std::string& text : scene.texts())
        if (text.find(part) != std::string::npos)
            return text;
    return {};
}

TEST_F(DiffView, ALongTitleLosesFoldersFromItsMiddleAndKeepsTheFileName) {
    // Twelve folders make the path far wider than the bar, so the title has to be shortened.
    std::string path;
    for (int i = 0; i < 12; ++i)
        path += "folder_number_" + std::to_string(i) + "/";
    path += "the_file_that_changed.cpp";
    auto app = app_with_diff(path, "@@ -1 +1 @@\n-a\n+b\n");
    const std::string title = text_with(draw(*app, false), "the_file");
    EXPECT_TRUE(title.starts_with("folder_number_0/")) << title;
    EXPECT_TRUE(title.ends_with("/the_file_that_changed.cpp")) << title;
    // The folders in the middle give way to "…", while the first folder and the file name both
    // stay.
    EXPECT_NE(title.find("/…/"), std::string::npos) << title;
}

TEST_F(DiffView, TheWheelStopsBelowTheLastRow) {
    auto app = demonstration_app();
    (void)draw(*app);
    const ui::DiffMetrics& m = memory(*app).diff.metrics;
    // Nothing wraps here, so there is one row per diff line.
    const double rows = static_cast<double>(app->selected_diff()->lines.size());
    // The limit is all rows plus an 8-pixel margin and the bar, minus the view. A 5000-pixel view
    // holds everything, so the limit clamps to 0.
    EXPECT_DOUBLE_EQ(ui::diff_scroll_limit(*app, 200),
                     rows * m.line_height + 8 + m.bar_height - 200);
    EXPECT_DOUBLE_EQ(ui::diff_scroll_limit(*app, 5000), 0);
}

// The rounded fills drawn inside a rectangle.
std::vector<orvo_ui::Rect> rounds_inside(const orvo_ui::Scene& scene, const orvo_ui::Rect& area) {
    // Keeps only rounded fills lying wholly inside `area`, so buttons outside the body don't
    // count.
    std::vector<orvo_ui::Rect> rounds;
    for (const auto& command : scene.commands())
        if (const auto* round = std::get_if<orvo_ui::draw::FillRound>(&command);
            round && round->rect.left() >= area.left() && round->rect.right() <= area.right() &&
            round->rect.top() >= area.top() && round->rect.bottom() <= area.bottom())
            rounds.push_back(round->rect);
    return rounds;
}

// Two hundred added lines overflow the body, so at offset 1000 the only rounded fill inside the
// body must be the thumb that orvo_ui::scrolling::thumb computes for that offset and content
// height. A two-line diff can't scroll and draws no thumb.
TEST_F(DiffView, AScrollBarShowsWhileTheDiffCanScroll) {
    std::string long_text = "@@ -0,0 +1,200 @@\n";
    for (int i = 0; i < 200; ++i)
        long_text += "+line\n";
    auto app = app_with_diff("notes.txt", long_text);
    (void)draw(*app, false);
    const ui::DiffMetrics m = memory(*app).diff.metrics;
    const orvo_ui::Rect body = ui::layout_diff_area(diff_area, m).body;
    app->scroll().diff = 1000;
    const auto thumb = orvo_ui::scrolling::thumb(
        body, 1000, ui::diff_content_height(memory(*app).diff.rows, m.line_height), body.h);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(rounds_inside(draw(*app, false), body), std::vector<orvo_ui::Rect>{*thumb});

    auto short_diff = app_with_diff("notes.txt", "@@ -1 +1 @@\n-a\n+b\n");
    EXPECT_TRUE(rounds_inside(draw(*short_diff, false), body).empty());
}

// With highlighting on, "return" is drawn as its own run in the highlight colour. With it off, the
// whole line is one run in the plain text colour.
TEST_F(DiffView, SyntaxColoursFollowTheToggle) {
    auto app = app_with_diff("main.cpp", "@@ -1 +1 @@\n-int main() { return 1; }\n"
                                         "+int main() { return 0; }\n");
    const orvo_ui::Scene coloured = draw(*app);
    EXPECT_TRUE(contains(texts_in(coloured, theme().highlight), "return"));

    app->toggle_syntax_highlight();
    const orvo_ui::Scene plain = draw(*app);
    EXPECT_FALSE(contains(texts_in(plain, theme().highlight), "return"));
    EXPECT_TRUE(contains(texts_in(plain, theme().text), "int main() { return 0; }"));
}

// Both lines are added lines beginning with '#'. No text may take the deletion colour; they take
// the preprocessor colour instead.
TEST_F(DiffView, PreprocessorLinesDoNotReadAsDeletions) {
    auto app = app_with_diff("main.cpp", "@@ -0,0 +1,2 @@\n+#include <vector>\n+#define LIMIT 4\n");
    app->toggle_diff_layout(); // no discard buttons, which are drawn in the deletion colour
    const orvo_ui::Scene scene = draw(*app);
    EXPECT_TRUE(texts_in(scene, theme().deleted).empty());
    EXPECT_FALSE(texts_in(scene, theme().preprocessor).empty());
}

TEST_F(DiffView, WhiteSpaceIsMarkedOnRequest) {
    auto app = app_with_diff("notes.txt", "@@ -1 +1 @@\n-a b\n+\ta b  \n");
    EXPECT_FALSE(shows(draw(*app), "→   "));

    // The second settings field turns white-space marks on here, where the added line has a
    // leading tab and two trailing spaces.
    apply_settings(*app, {DiffLayout::Unified, true, false, false});
    const orvo_ui::Scene scene = draw(*app);
    EXPECT_TRUE(shows(scene, "→   "));
    EXPECT_TRUE(shows(scene, "·"));
    EXPECT_TRUE(shows(scene, "··")) << "the trailing spaces";
}

TEST_F(DiffView, LongLinesWrapAndTheWheelFollows) {
    const std::string long_line(600, 'x');
    auto app = app_with_diff("notes.txt", "@@ -1 +1 @@\n-short\n+" + long_line + "\n");
    (void)draw(*app);
    // Header, deletion and addition: 3 rows while the 600-character line runs on unwrapped.
    EXPECT_EQ(memory(*app).diff.rows, 3u);
    const double unwrapped_limit = ui::diff_scroll_limit(*app, 100);

    // The fourth settings field wraps long lines, so the added line spreads over several rows and
    // the scroll limit grows with them.
    apply_settings(*app, {DiffLayout::Unified, false, false, true});
    const orvo_ui::Scene scene = draw(*app);
    EXPECT_GT(memory(*app).diff.rows, 3u);
    EXPECT_GT(ui::diff_scroll_limit(*app, 100), unwrapped_limit);
    // Sums the lengths of all texts made only of 'x'. Reaching exactly 600 means no piece was
    // dropped and none was drawn twice.
    size_t drawn = 0;
    for (const std::string& text : scene.texts())
        drawn += text.find_first_not_of('x') == std::string::npos ? text.size() : 0;
    EXPECT_EQ(drawn, long_line.size()) << "every piece of the line is drawn once";
}

// The clip in force where each text run of `x` is drawn.
std::vector<orvo_ui::Rect> clips_of_x_runs(const orvo_ui::Scene& scene) {
    // Keeps a stack of nested clips, each intersected with the one around it, and records the
    // innermost clip in force for each all-'x' text. A text drawn outside any clip records an
    // empty Rect.
    std::vector<orvo_ui::Rect> open;
    std::vector<orvo_ui::Rect> clips;
    for (const auto& command : scene.commands()) {
        if (const auto* push = std::get_if<orvo_ui::draw::PushClip>(&command))
            open.push_back(open.empty() ? push->rect : open.back().intersected(push->rect));
        else if (std::holds_alternative<orvo_ui::draw::PopClip>(command))
            open.pop_back();
        else if (const auto* text = std::get_if<orvo_ui::draw::Text>(&command);
                 text && text->text.find_first_not_of('x') == std::string::npos)
            clips.push_back(open.empty() ? orvo_ui::Rect{} : open.back());
    }
    return clips;
}

// Without wrapping there are exactly two 'x' runs, the deletion and the addition. In both layouts
// each run's clip ends a padding short of the body's right edge. In the split layout each clip
// must also stay a padding away from the middle divider, wholly on one side of it.
TEST_F(DiffView, LongLinesStopBeforeTheEdgeAndTheDivider) {
    const std::string long_line(600, 'x');
    auto app = app_with_diff("notes.txt", "@@ -1 +1 @@\n-" + long_line + "\n+" + long_line + "\n");
    const double padding = theme().small_padding;
    for (const DiffLayout layout : {DiffLayout::Unified, DiffLayout::Split}) {
        apply_settings(*app, {layout, false, false, false});
        const orvo_ui::Scene scene = draw(*app);
        const orvo_ui::Rect body = ui::layout_diff_area(diff_area, memory(*app).diff.metrics).body;
        const double middle = ui::split_columns(body, memory(*app).diff.metrics, padding).middle;
        const std::vector<orvo_ui::Rect> clips = clips_of_x_runs(scene);
        ASSERT_EQ(clips.size(), 2u);
        for (const orvo_ui::Rect& clip : clips) {
            EXPECT_LE(clip.right(), body.right() - padding);
            const bool clear_of_divider =
                clip.right() <= middle - padding || clip.left() >= middle + padding;
            EXPECT_TRUE(layout == DiffLayout::Unified || clear_of_divider);
        }
    }
}

// --- confirmations, on a real repository ---

// A 60-line file committed, then changed at lines 5, 30 and 55: three hunks.
TestRepo three_hunk_repo() {
    TestRepo repo = repo_with_identity("three-hunks");
    std::string original;
    std::string changed;
    for (int i = 1; i <= 60; ++i) {
        original += "line " + std::to_string(i) + "\n";
        changed +=
            "line " + std::to_string(i) + (i == 5 || i == 30 || i == 55 ? " changed" : "") + "\n";
    }
    repo.commit_file("notes.txt", original, "Start");
    repo.write("notes.txt", changed);
    return repo;
}

// Returns the first row hit of the last frame; a test that draws no row fails here instead of
// pressing at the origin.
ui::PaneHit row_hit(GitClientApp& app) {
    for (const ui::PaneHit& hit : app.frame().changes.pane_hits)
        if (hit.kind == PaneHitKind::Row)
            return hit;
    ADD_FAILURE() << "no row drawn";
    return {};
}

// The first press only arms, and a press on a row drops the question with the file still changed.
// Two presses in a row then discard everything, leaving git status empty and nothing pending.
TEST_F(DiffView, DiscardFileAsksFirstAndAnyOtherPressDisarms) {
    const TestRepo repo = three_hunk_repo();
    auto app = open_app(repo);
    ASSERT_TRUE(app);
    EXPECT_TRUE(shows(draw(*app), "Discard file"));
    const orvo_ui::Point discard = memory(*app).discard_file.centre();

    EXPECT_TRUE(ui::changes_click(*app, discard));
    EXPECT_TRUE(app->discard_file_armed());
    EXPECT_TRUE(shows(draw(*app), "Discard file?"));

    EXPECT_TRUE(ui::changes_click(*app, row_hit(*app).rect.centre()));
    EXPECT_EQ(app->pending_confirmation(), PendingConfirmation{});
    EXPECT_TRUE(shows(draw(*app), "Discard file"));
    EXPECT_NE(porcelain(repo), "");

    EXPECT_TRUE(ui::changes_click(*app, discard));
    EXPECT_TRUE(ui::changes_click(*app, discard));
    EXPECT_EQ(porcelain(repo), "");
    EXPECT_EQ(app->pending_confirmation(), PendingConfirmation{});
}

TEST_F(DiffView, DiscardHunkAsksFirstAndDisarmsAfterwards) {
    const TestRepo repo = three_hunk_repo();
    auto app = open_app(repo);
    ASSERT_TRUE(app);
    (void)draw(*app);
    const auto discard_centre = [&](size_t hunk) {
        const ui::HunkButton* button = hunk_button(*app, hunk, HunkButtonKind::Discard);
        EXPECT_NE(button, nullptr) << "hunk " << hunk;
        return button ? button->rect.centre() : orvo_ui::Point{};
    };

    EXPECT_TRUE(ui::changes_click(*app, discard_centre(1)));
    EXPECT_TRUE(app->discard_hunk_armed(1));
    const orvo_ui::Scene armed = draw(*app);
    const auto texts = armed.texts();
    // Only the armed hunk's button asks, while the other two of the three hunks keep the plain
    // label.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Discard?"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Discard"), 2);

    // Another hunk's Discard takes the confirmation over; empty space drops it.
    EXPECT_TRUE(ui::changes_click(*app, discard_centre(2)));
    EXPECT_TRUE(app->discard_hunk_armed(2));
    EXPECT_FALSE(app->discard_hunk_armed(1));
    // A press on empty space is not handled, yet it still drops the pending question.
    EXPECT_FALSE(ui::changes_click(*app, {diff_area.right() - 10, diff_area.bottom() - 10}));
    EXPECT_EQ(app->pending_confirmation(), PendingConfirmation{});

    EXPECT_TRUE(ui::changes_click(*app, discard_centre(1)));
    EXPECT_TRUE(ui::changes_click(*app, discard_centre(1)));
    EXPECT_EQ(repo.read("notes.txt").find("line 30 changed"), std::string::npos);
    EXPECT_NE(repo.read("notes.txt").find("line 55 changed"), std::string::npos);
    // Hunk 2 is hunk 1 now; it was never confirmed.
    EXPECT_EQ(app->pending_confirmation(), PendingConfirmation{});
    EXPECT_FALSE(shows(draw(*app), "Discard?"));
}

// Sends an Arrow Down key event and returns whether the app handled it.
bool press_down(GitClientApp& app) {
    orvo_ui::KeyEvent event;
    event.key = orvo_ui::Key::Down;
    return app.handle_event(event);
}

// The reproduction: "Discard file?" armed on one file; after Arrow Down, or a reload that no
// press caused (a typed operation), the same button showed the question for another file, and
// one press discarded that file's edits. Now the question belongs to the file it was asked for.
TEST_F(DiffView, AnArmedDiscardFileNeverPassesToAnotherFile) {
    // Two committed files, both changed, so moving down the list selects a second file that
    // Discard file can act on.
    TestRepo repo = repo_with_identity("discard-target");
    repo.commit_file("a.txt", "a\n", "a");
    repo.commit_file("b.txt", "b\n", "b");
    repo.write("a.txt", "a changed\n");
    repo.write("b.txt", "b changed\n");
    auto app = open_app(repo);
    ASSERT_TRUE(app);
    // Renders first, so the discard_file rectangle comes from the frame the press lands on.
    const auto press_discard = [&] {
        (void)render_window(*app);
        press_window(*app, memory(*app).discard_file.centre());
    };

    press_discard();
    ASSERT_TRUE(app->discard_file_armed());
    // The press focused the diff, whose keys scroll it: the arrows move the selection from the
    // change lists.
    app->focus_region(FocusRegion::ChangeLists);
    EXPECT_TRUE(press_down(*app));
    EXPECT_EQ(app->selected_entry()->path, "b.txt");
    EXPECT_FALSE(app->discard_file_armed());
    EXPECT_FALSE(shows(render_window(*app), "Discard file?"));
    press_discard();
    // b.txt keeps its edit, so the question armed for a.txt did not carry over to it.
    EXPECT_EQ(repo.read("b.txt"), "b changed\n") << "the press after the move only asks";

    // Armed on b.txt; a typed operation reloads the snapshot.
    ASSERT_TRUE(app->discard_file_armed());
    EXPECT_EQ(app->perform_operation(orvo_actions::repository_operation, operation_type_id,
                                     R"({"CreateBranch":{"name":"elsewhere"}})"),
              orvo_actions::ActionOutcome(orvo_actions::Completed{}));
    EXPECT_FALSE(app->discard_file_armed());
    press_discard();
    // The typed operation reloaded the snapshot and dropped the question, so this press only asked
    // again and neither file changed.
    EXPECT_EQ(repo.read("a.txt"), "a changed\n");
    EXPECT_EQ(repo.read("b.txt"), "b changed\n");
}

// The hunk armed is the hunk as shown: a reload that puts another hunk at its place drops it.
TEST_F(DiffView, AnArmedHunkDiscardIsDroppedWhenTheFileChangesUnderIt) {
    const TestRepo repo = three_hunk_repo();
    auto app = open_app(repo);
    ASSERT_TRUE(app);
    (void)draw(*app);
    const auto discard_centre = [&] {
        const ui::HunkButton* button = hunk_button(*app, 0, HunkButtonKind::Discard);
        EXPECT_NE(button, nullptr);
        return button ? button->rect.centre() : orvo_ui::Point{};
    };
    EXPECT_TRUE(ui::changes_click(*app, discard_centre()));
    ASSERT_TRUE(app->discard_hunk_armed(0));

    std::string edited = repo.read("notes.txt");
    edited.replace(edited.find("line 1\n"), 7, "line 1 edited elsewhere\n");
    repo.write("notes.txt", edited);
    app->reload();
    (void)draw(*app);
    EXPECT_FALSE(app->discard_hunk_armed(0));
    EXPECT_TRUE(ui::changes_click(*app, discard_centre()));
    // The reload dropped the question, so this press only arms again and the file keeps both the
    // edit and the change.
    EXPECT_EQ(repo.read("notes.txt"), edited) << "the press after the reload only asks";
}

TEST_F(DiffView, StagingAHunkDisarmsADiscard) {
    const TestRepo repo = three_hunk_repo();
    auto app = open_app(repo);
    ASSERT_TRUE(app);
    (void)draw(*app);
    ASSERT_NE(hunk_button(*app, 0, HunkButtonKind::Discard), nullptr);
    EXPECT_TRUE(
        ui::changes_click(*app, hunk_button(*app, 0, HunkButtonKind::Discard)->rect.centre()));
    ASSERT_NE(app->pending_confirmation(), PendingConfirmation{});
    EXPECT_TRUE(
        ui::changes_click(*app, hunk_button(*app, 2, HunkButtonKind::Toggle)->rect.centre()));
    EXPECT_EQ(app->pending_confirmation(), PendingConfirmation{});
    EXPECT_NE(repo.git({"diff", "--cached"}).find("+line 55 changed"), std::string::npos);
}

TEST_F(DiffView, HoveringAHunkHighlightsItsButtons) {
    auto app = demonstration_app();
    app->select_change(ChangeArea::Unstaged, 0);
    (void)draw(*app);
    const ui::HunkButton* discard = hunk_button(*app, 0, HunkButtonKind::Discard);
    ASSERT_NE(discard, nullptr);
    // The pointer on a hunk's button marks that hunk as hovered, and moving it to the pane's empty
    // bottom-right corner clears the mark.
    ui::changes_pointer_motion(*app, discard->rect.centre());
    EXPECT_EQ(memory(*app).hovered_hunk, 0u);
    ui::changes_pointer_motion(*app, {diff_area.right() - 4, diff_area.bottom() - 4});
    EXPECT_EQ(memory(*app).hovered_hunk, std::nullopt);
}

// The fill of a button whose body is exactly `rect`; nothing when it has none.
std::optional<orvo_ui::Color> button_fill(const orvo_ui::Scene& scene, const orvo_ui::Rect& rect) {
    // Returns the colour of the last rounded fill whose rectangle equals `rect` exactly, or
    // nothing when no fill matches.
    std::optional<orvo_ui::Color> fill;
    for (const orvo_ui::draw::Command& command : scene.commands())
        if (const auto* round = std::get_if<orvo_ui::draw::FillRound>(&command);
            round && round->rect == rect)
            fill = round->color;
    return fill;
}

// Resting, hovered and armed are three looks: only the armed one is the filled warning.
TEST_F(DiffView, AHoveredDiscardDoesNotLookArmed) {
    // Resting, pointer on the same hunk's Toggle, pointer on Discard itself, and armed.
    auto app = demonstration_app();
    app->select_change(ChangeArea::Unstaged, 0);
    (void)draw(*app);
    const ui::HunkButton discard = *hunk_button(*app, 0, HunkButtonKind::Discard);
    const ui::HunkButton toggle = *hunk_button(*app, 0, HunkButtonKind::Toggle);

    const std::optional<orvo_ui::Color> resting = button_fill(draw(*app), discard.rect);
    ui::changes_pointer_motion(*app, toggle.rect.centre());
    const std::optional<orvo_ui::Color> hunk_hovered = button_fill(draw(*app), discard.rect);
    ui::changes_pointer_motion(*app, discard.rect.centre());
    const std::optional<orvo_ui::Color> hovered = button_fill(draw(*app), discard.rect);
    ASSERT_TRUE(ui::changes_click(*app, discard.rect.centre()));
    (void)draw(*app);
    // "Discard?" is wider than "Discard".
    const orvo_ui::Rect armed_rect = hunk_button(*app, 0, HunkButtonKind::Discard)->rect;
    const std::optional<orvo_ui::Color> armed = button_fill(draw(*app), armed_rect);

    // Hovering elsewhere in the hunk leaves Discard as it rests; only hovering Discard itself
    // changes its fill. Only the armed look is opaque.
    EXPECT_EQ(hunk_hovered, resting);
    EXPECT_NE(hovered, resting);
    ASSERT_TRUE(armed);
    EXPECT_NE(hovered, armed);
    for (const auto& calm : {resting, hunk_hovered, hovered})
        if (calm) {
            EXPECT_LT(calm->a, 255) << "only a tint before the press";
        }
    EXPECT_EQ(armed->a, 255);
}

// --- through the whole window ---

TEST_F(DiffView, StageHunkStagesExactlyThatHunk) {
    // Presses hunk 1's Stage button through the whole window. git's cached diff must then hold
    // exactly that hunk, line for line, and the working-tree diff must keep the other two.
    const TestRepo repo = three_hunk_repo();
    auto app = open_app(repo);
    ASSERT_TRUE(app);
    const FileDiff before = file_diff("notes.txt", repo.git({"diff"}));
    ASSERT_EQ(before.hunks.size(), 3u);

    (void)render_window(*app);
    const ui::HunkButton* stage = hunk_button(*app, 1, HunkButtonKind::Toggle);
    ASSERT_NE(stage, nullptr);
    press_window(*app, stage->rect.centre());

    const FileDiff cached = file_diff("notes.txt", repo.git({"diff", "--cached"}));
    ASSERT_EQ(cached.hunks.size(), 1u);
    // Kind, text and numbers of each line of a hunk (the hunk index itself differs).
    const auto hunk_lines = [](const FileDiff& diff, size_t hunk) {
        std::vector<DiffLine> lines;
        for (uint64_t i = diff.hunks[hunk].start; i < diff.hunks[hunk].end; ++i) {
            lines.push_back(diff.lines[i]);
            lines.back().hunk = 0;
        }
        return lines;
    };
    EXPECT_EQ(hunk_lines(cached, 0), hunk_lines(before, 1));
    EXPECT_EQ(file_diff("notes.txt", repo.git({"diff"})).hunks.size(), 2u);
}

// Arms Discard file, then switches to History and back through the tab bar. The question must be
// gone and the button must read "Discard file" again.
TEST_F(DiffView, SwitchingScreensDisarms) {
    const TestRepo repo = three_hunk_repo();
    auto app = open_app(repo);
    ASSERT_TRUE(app);
    (void)render_window(*app);
    press_window(*app, memory(*app).discard_file.centre());
    ASSERT_TRUE(app->discard_file_armed());

    // Finds the tab for `screen` in the last frame's tab hits; the test fails if none is drawn.
    const auto tab = [&](Screen screen) {
        for (const TabHit& hit : app->frame().tabs)
            if (hit.screen == screen)
                return hit.rect.centre();
        ADD_FAILURE() << "no tab";
        return orvo_ui::Point{};
    };
    // Renders between the presses, so the Changes tab is looked up in the History screen's frame.
    press_window(*app, tab(Screen::History));
    (void)render_window(*app);
    press_window(*app, tab(Screen::Changes));
    EXPECT_EQ(app->pending_confirmation(), PendingConfirmation{});
    EXPECT_TRUE(shows(render_window(*app), "Discard file"));
}

} // namespace
} // namespace git_client::testing
