// Choosing lines in the diff with the pointer: a press, Shift and a drag choose; the chosen lines
// are marked in both layouts, the file bar offers what can be done with them, and the
// accessibility tree tells which lines are chosen.
#include "changes_fixture.hpp"

#include <string>
#include <variant>

namespace git_client::testing {
namespace {

using DiffChosenLines = ChangesTest;

// Two changed blocks: "-b -c +B +C" and "+e".
constexpr auto diff_text = "diff --git a/f.txt b/f.txt\n"
                           "--- a/f.txt\n"
                           "+++ b/f.txt\n"
                           "@@ -1,4 +1,5 @@\n"
                           " a\n"
                           "-b\n"
                           "-c\n"
                           "+B\n"
                           "+C\n"
                           " d\n"
                           "+e\n";

// Where the last frame drew diff line `line`, on the side of `right`.
orvo_ui::Point centre_of(GitClientApp& app, size_t line, bool right = false) {
    const auto& shown = app.frame().changes.diff.shown_lines;
    for (const ui::ShownDiffLine& l : shown)
        if (l.line == line && (!right || l.rect.x > shown.front().rect.x))
            return l.rect.centre();
    ADD_FAILURE() << "line " << line << " was not drawn";
    return {};
}

// The index of the diff line of `kind` with `text`; the diff's own header lines come first.
size_t index_of(GitClientApp& app, DiffLineKind kind, std::string_view text) {
    const FileDiff& diff = *app.selected_diff();
    for (size_t i = 0; i < diff.lines.size(); ++i)
        if (diff.lines[i].kind == kind && diff.lines[i].text == text)
            return i;
    ADD_FAILURE() << "no line " << text;
    return 0;
}

// The lines of the fixture by their text.
struct Lines {
    size_t a, b, c, B, C, d, e;
    explicit Lines(GitClientApp& app)
        : a(index_of(app, DiffLineKind::Context, "a")),
          b(index_of(app, DiffLineKind::Deleted, "b")),
          c(index_of(app, DiffLineKind::Deleted, "c")), B(index_of(app, DiffLineKind::Added, "B")),
          C(index_of(app, DiffLineKind::Added, "C")), d(index_of(app, DiffLineKind::Context, "d")),
          e(index_of(app, DiffLineKind::Added, "e")) {}
};

// The accent bars along the left edge of chosen lines, in the diff right of `left`.
size_t accent_bars(const orvo_ui::Scene& scene, const orvo_ui::Theme& theme, double left) {
    size_t bars = 0;
    for (const auto& command : scene.commands())
        if (const auto* fill = std::get_if<orvo_ui::draw::FillRect>(&command);
            fill && fill->color == theme.accent && fill->rect.w == 3 && fill->rect.x >= left)
            ++bars;
    return bars;
}

TEST_F(DiffChosenLines, APressAndShiftPressChooseTheChangedLinesBetween) {
    auto app = app_with_diff("f.txt", diff_text);
    (void)draw(*app);
    const Lines l(*app);
    EXPECT_TRUE(ui::changes_click(*app, centre_of(*app, l.c)));
    EXPECT_EQ(app->chosen_lines(), (std::vector<size_t>{l.c}));
    EXPECT_TRUE(ui::changes_click(*app, centre_of(*app, l.e), true));
    EXPECT_EQ(app->chosen_lines(), (std::vector<size_t>{l.c, l.B, l.C, l.e}))
        << "the context line is no choice";

    const orvo_ui::Scene scene = draw(*app);
    EXPECT_EQ(accent_bars(scene, theme(), diff_area.x), 4u);
    EXPECT_TRUE(shows(scene, "Stage 4 lines"));
    EXPECT_FALSE(shows(scene, "Discard 4 lines")) << "the demonstration discards nothing";
    ASSERT_EQ(memory(*app).line_buttons.size(), 1u);

    // A press on the hunk header lets the lines go.
    EXPECT_TRUE(ui::changes_click(*app, centre_of(*app, l.a - 1)));
    EXPECT_TRUE(app->chosen_lines().empty());
    EXPECT_FALSE(shows(draw(*app), "Stage 4 lines"));
}

TEST_F(DiffChosenLines, ADragChoosesUpToThePointerAndPastTheViewsEdge) {
    auto app = app_with_diff("f.txt", diff_text);
    (void)draw(*app);
    const Lines l(*app);
    ui::changes_click(*app, centre_of(*app, l.b));
    orvo_ui::PointerEvent move;
    move.kind = orvo_ui::PointerEvent::Kind::Move;
    move.primary_held = true;
    move.position = centre_of(*app, l.B);
    ui::diff_line_drag(*app, move);
    EXPECT_EQ(app->chosen_lines(), (std::vector<size_t>{l.b, l.c, l.B}));
    move.position = {move.position.x, diff_area.bottom() + 50};
    ui::diff_line_drag(*app, move);
    EXPECT_EQ(app->chosen_lines(), (std::vector<size_t>{l.b, l.c, l.B, l.C, l.e}));

    orvo_ui::PointerEvent release;
    release.kind = orvo_ui::PointerEvent::Kind::Release;
    ui::diff_line_drag(*app, release);
    move.position = centre_of(*app, l.b);
    ui::diff_line_drag(*app, move);
    EXPECT_EQ(app->chosen_lines().size(), 5u) << "after the release the pointer chooses nothing";
}

TEST_F(DiffChosenLines, InTheSplitLayoutRowsAreChosenWithBothSides) {
    auto app = app_with_diff("f.txt", diff_text);
    app->toggle_diff_layout();
    (void)draw(*app);
    const Lines l(*app);
    // Rows: (a|a), (-b|+B), (-c|+C), (d|d), (|+e). A press on "+C" takes its row.
    ui::changes_click(*app, centre_of(*app, l.C, true));
    EXPECT_EQ(app->chosen_lines(), (std::vector<size_t>{l.c, l.C}));
    ui::changes_click(*app, centre_of(*app, l.b), true);
    EXPECT_EQ(app->chosen_lines(), (std::vector<size_t>{l.b, l.c, l.B, l.C}));
    EXPECT_EQ(accent_bars(draw(*app), theme(), diff_area.x), 4u);
}

TEST_F(DiffChosenLines, TheAccessibilityTreeTellsWhichLinesAreChosen) {
    auto app = app_with_diff("f.txt", diff_text);
    app->layout({0, 0, 1280, 800});
    (void)render_window(*app);
    (void)draw(*app);
    const Lines l(*app);
    ui::changes_click(*app, centre_of(*app, l.B));
    (void)draw(*app);
    const orvo_ui::AccessNode root = app->accessibility();
    const orvo_ui::AccessNode* chosen = root.find("git.diff-line:" + std::to_string(l.B));
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->selected);
    EXPECT_EQ(chosen->label, "added line 2: B");
    const orvo_ui::AccessNode* other = root.find("git.diff-line:" + std::to_string(l.C));
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->selected);
    const orvo_ui::AccessNode* stage = root.find("git.lines:Toggle");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->label, "Stage 1 line");
}

} // namespace
} // namespace git_client::testing
