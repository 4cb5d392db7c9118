#include "changes_fixture.hpp"
#include "ui/diff/syntax_cache.hpp"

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

using LongDiffs = ChangesTest;

std::string long_diff(size_t lines) {
    std::string text = "@@ -0,0 +1," + std::to_string(lines) + " @@\n";
    for (size_t i = 0; i < lines; ++i)
        text += "+    int value_" + std::to_string(i) + " = compute(" + std::to_string(i) +
                "); // step\n";
    return text;
}

TEST_F(LongDiffs, HighlightOnlyTheLinesInViewWhileScrolling) {
    constexpr size_t line_count = 100'000;
    auto app = app_with_diff("engine.cpp", long_diff(line_count));
    (void)draw(*app);
    const ui::DiffMetrics m = memory(*app).diff_metrics;
    const double body = diff_area.h - m.bar_height;
    const auto in_view = static_cast<uint64_t>(std::ceil(body / m.line_height)) + 1;
    const uint64_t allowed = in_view + 2 * ui::SyntaxCache::block_lines;
    EXPECT_LE(memory(*app).syntax.highlighted_lines(), allowed);

    const double end = ui::diff_scroll_limit(*app, diff_area.h);
    ASSERT_GT(end, 1'000'000);
    std::vector<double> offsets = {end / 2, end, 36 * 1000.0};
    for (int step = 1; step <= 40; ++step)
        offsets.push_back(end / 2 + 36.0 * step);
    for (const double offset : offsets) {
        const uint64_t before = memory(*app).syntax.highlighted_lines();
        app->scroll().diff = offset;
        (void)draw(*app);
        EXPECT_LE(memory(*app).syntax.highlighted_lines() - before, allowed) << "at " << offset;
    }
    EXPECT_LT(memory(*app).syntax.highlighted_lines(), 20 * allowed);
}

TEST_F(LongDiffs, DrawOnlyTheRowsInView) {
    auto app = app_with_diff("engine.cpp", long_diff(100'000));
    (void)draw(*app, false);
    // Line 50000 of the new file is the 50000th row after the hunk header.
    app->scroll().diff = 50'000 * memory(*app).diff_metrics.line_height;
    const orvo_ui::Scene scene = draw(*app, false);
    EXPECT_LT(scene.commands().size(), 2000u);
    EXPECT_TRUE(shows(scene, "50000"));
}

} // namespace
} // namespace git_client::testing
