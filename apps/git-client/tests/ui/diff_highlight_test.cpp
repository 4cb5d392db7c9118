#include "changes_fixture.hpp"
#include "ui/diff/syntax_cache.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace git_client::testing {
namespace {

using orvo_ui::TokenKind;

TokenKind first_kind(const ui::SyntaxCache::Lines& lines, size_t line) {
    const auto* spans = lines.spans(line);
    return spans && !spans->empty() ? spans->front().kind : TokenKind::Plain;
}

TEST(SyntaxCache, OldAndNewLinesRunThroughTheirOwnStates) {
    const FileDiff diff = file_diff("a.cpp", "@@ -1,2 +1,3 @@\n"
                                             "-/* an old comment\n"
                                             "+/* a new comment\n"
                                             "+   that goes on */\n"
                                             " int value = 2;\n");
    ui::SyntaxCache cache;
    const ui::SyntaxCache::Lines lines = cache.prepare(diff, 0, diff.lines.size());
    EXPECT_EQ(lines.spans(0), nullptr) << "hunk headers carry no code";
    EXPECT_EQ(first_kind(lines, 1), TokenKind::Comment);
    EXPECT_EQ(first_kind(lines, 3), TokenKind::Comment) << "the new comment goes on";
    // The old side's comment is still open, but the context line is coloured as the new side
    // reads it.
    EXPECT_NE(first_kind(lines, 4), TokenKind::Comment);
}

TEST(SyntaxCache, ABlockContinuesFromTheBlockBeforeIt) {
    std::string text = "@@ -0,0 +1,40 @@\n";
    for (size_t i = 1; i < ui::SyntaxCache::block_lines - 1; ++i)
        text += "+int a = 1;\n";
    text += "+/* opened on the last line of the first block\n";
    text += "+closed on the first line of the second */\n";
    const FileDiff diff = file_diff("a.cpp", text);
    const size_t block = ui::SyntaxCache::block_lines;

    ui::SyntaxCache cache;
    (void)cache.prepare(diff, 0, block);
    EXPECT_EQ(cache.highlighted_lines(), block - 1);
    const ui::SyntaxCache::Lines lines = cache.prepare(diff, block, block + 1);
    EXPECT_EQ(first_kind(lines, block), TokenKind::Comment);
    EXPECT_EQ(cache.highlighted_lines(), block);
}

TEST(SyntaxCache, EveryHunkStartsFromAFreshState) {
    // The lines between the hunks are unknown: the comment left open at the end of the first
    // hunk may well be closed there.
    const FileDiff diff = file_diff("commit.c", "@@ -1,2 +1,3 @@\n"
                                                " int a = 1;\n"
                                                "+/* opened and not closed in this hunk\n"
                                                "@@ -90,2 +91,2 @@ int main(void)\n"
                                                " int b = 2;\n"
                                                "-return b;\n");
    ui::SyntaxCache cache;
    const ui::SyntaxCache::Lines lines = cache.prepare(diff, 0, diff.lines.size());
    EXPECT_EQ(first_kind(lines, 2), TokenKind::Comment);
    EXPECT_EQ(first_kind(lines, 4), TokenKind::Type) << "new side";
    EXPECT_EQ(first_kind(lines, 5), TokenKind::Keyword) << "old side";
}

// Two hunks: the first opens a comment in its first block and closes it two blocks further
// down; the second starts in the middle of a block.
std::string two_long_hunks() {
    std::string text = "@@ -1,70 +1,72 @@\n";
    for (int i = 0; i < 10; ++i)
        text += "+int a = 1;\n";
    text += "+/* a comment over many lines\n";
    for (int i = 0; i < 50; ++i)
        text += " still inside the comment\n";
    text += "+   closed here */\n";
    for (int i = 0; i < 10; ++i)
        text += "-int b = 2;\n";
    text += "@@ -200,40 +202,40 @@\n";
    for (int i = 0; i < 40; ++i)
        text += " return compute(1);\n";
    return text;
}

TEST(SyntaxCache, ALinesColoursDoNotDependOnHowTheViewGotThere) {
    const FileDiff diff = file_diff("a.cpp", two_long_hunks());
    ASSERT_EQ(diff.lines[73].kind, DiffLineKind::HunkHeader);
    constexpr size_t view = 20;
    ui::SyntaxCache scrolled;
    for (size_t top = 0; top < diff.lines.size(); top += 3)
        (void)scrolled.prepare(diff, top, top + view);
    const ui::SyntaxCache::Lines from_top = scrolled.prepare(diff, 0, diff.lines.size());

    struct Jump {
        size_t line;
        TokenKind kind;
    };
    for (const Jump jump :
         {Jump{40, TokenKind::Comment}, Jump{70, TokenKind::Type}, Jump{100, TokenKind::Keyword}}) {
        ui::SyntaxCache jumped;
        const ui::SyntaxCache::Lines lines = jumped.prepare(diff, jump.line, jump.line + view);
        EXPECT_EQ(first_kind(lines, jump.line), jump.kind) << "line " << jump.line;
        for (size_t i = jump.line; i < std::min(jump.line + view, diff.lines.size()); ++i) {
            if (!ui::is_code(diff.lines[i].kind))
                continue;
            ASSERT_NE(lines.spans(i), nullptr) << "line " << i;
            EXPECT_EQ(*lines.spans(i), *from_top.spans(i)) << "line " << i;
        }
    }

    // The second hunk does not need the first one.
    ui::SyntaxCache second_hunk;
    (void)second_hunk.prepare(diff, 100, 101);
    EXPECT_LE(second_hunk.highlighted_lines(), 100 - 73 + ui::SyntaxCache::block_lines);
}

using LongDiffs = ChangesTest;

// Added lines, a hunk header before every `hunk_lines` of them.
std::string long_diff(size_t lines, size_t hunk_lines) {
    std::string text;
    for (size_t i = 0; i < lines; ++i) {
        if (i % hunk_lines == 0)
            text += "@@ -" + std::to_string(i) + ",0 +" + std::to_string(i + 1) + "," +
                    std::to_string(std::min(hunk_lines, lines - i)) + " @@\n";
        text += "+    int value_" + std::to_string(i) + " = compute(" + std::to_string(i) +
                "); // step\n";
    }
    return text;
}

TEST_F(LongDiffs, ScrollingHighlightsOnlyTheLinesComingIntoViewAndEachLineOnce) {
    constexpr size_t line_count = 100'000;
    auto app = app_with_diff("engine.cpp", long_diff(line_count, line_count));
    (void)draw(*app);
    const ui::DiffMetrics m = memory(*app).diff.metrics;
    const double body = diff_area.h - m.bar_height;
    const auto in_view = static_cast<uint64_t>(std::ceil(body / m.line_height)) + 1;
    const uint64_t allowed = in_view + 2 * ui::SyntaxCache::block_lines;
    EXPECT_LE(memory(*app).diff.syntax.highlighted_lines(), allowed);

    for (int step = 1; step <= 40; ++step) {
        const uint64_t before = memory(*app).diff.syntax.highlighted_lines();
        app->scroll().diff = 36.0 * step;
        (void)draw(*app);
        EXPECT_LE(memory(*app).diff.syntax.highlighted_lines() - before, allowed)
            << "at step " << step;
    }

    // A jump into the one long hunk highlights the lines above the view first, a bounded share
    // per frame, asking for frames until the lines in view have their colours; it keeps them.
    const double end = ui::diff_scroll_limit(*app, diff_area.h);
    ASSERT_GT(end, 1'000'000);
    for (const double offset : {end / 2, end, end / 3}) {
        app->scroll().diff = offset;
        size_t frames = 0;
        do {
            const uint64_t before = memory(*app).diff.syntax.highlighted_lines();
            (void)draw(*app);
            EXPECT_LE(memory(*app).diff.syntax.highlighted_lines() - before,
                      ui::SyntaxCache::lines_per_prepare);
            ASSERT_LT(++frames, line_count) << "the work ends";
        } while (memory(*app).diff.highlighting_behind);
        // Half the file above the first jump is far more than one frame's share; the last
        // jump lands where the work is already done.
        EXPECT_EQ(frames > 1, offset != end / 3) << "at " << offset;
    }
    EXPECT_LE(memory(*app).diff.syntax.highlighted_lines(), line_count);
}

// The window keeps drawing while a jump's highlighting catches up, and stops once it has.
TEST_F(LongDiffs, TheWindowAsksForFramesUntilTheLinesInViewAreColoured) {
    auto app = app_with_diff("engine.cpp", long_diff(20'000, 20'000));
    (void)render_window(*app);
    ASSERT_FALSE(app->needs_another_frame());
    app->scroll().diff = ui::diff_scroll_limit(*app, diff_area.h);
    (void)render_window(*app);
    EXPECT_TRUE(app->needs_another_frame());
    size_t frames = 1;
    while (app->needs_another_frame() && frames < 20'000) {
        (void)render_window(*app);
        ++frames;
    }
    EXPECT_FALSE(app->needs_another_frame());
    EXPECT_LE(frames, 20'000 / ui::SyntaxCache::lines_per_prepare + 2);
}

TEST_F(LongDiffs, AJumpHighlightsOnlyFromTheStartOfItsHunk) {
    constexpr size_t line_count = 100'000;
    constexpr size_t hunk_lines = 200;
    auto app = app_with_diff("engine.cpp", long_diff(line_count, hunk_lines));
    (void)draw(*app);
    const ui::DiffMetrics m = memory(*app).diff.metrics;
    const auto in_view =
        static_cast<uint64_t>(std::ceil((diff_area.h - m.bar_height) / m.line_height)) + 1;
    const uint64_t allowed = hunk_lines + in_view + 2 * ui::SyntaxCache::block_lines;
    const double end = ui::diff_scroll_limit(*app, diff_area.h);
    for (const double offset : {end / 2, end, end / 3}) {
        const uint64_t before = memory(*app).diff.syntax.highlighted_lines();
        app->scroll().diff = offset;
        (void)draw(*app);
        EXPECT_LE(memory(*app).diff.syntax.highlighted_lines() - before, allowed)
            << "at " << offset;
    }
}

TEST_F(LongDiffs, DrawOnlyTheRowsInView) {
    auto app = app_with_diff("engine.cpp", long_diff(100'000, 100'000));
    (void)draw(*app, false);
    // Line 50000 of the new file is the 50000th row after the hunk header.
    app->scroll().diff = 50'000 * memory(*app).diff.metrics.line_height;
    const orvo_ui::Scene scene = draw(*app, false);
    EXPECT_LT(scene.commands().size(), 2000u);
    EXPECT_TRUE(shows(scene, "50000"));
}

} // namespace
} // namespace git_client::testing
