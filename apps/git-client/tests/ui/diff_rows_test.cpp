/*
 * Checks the arithmetic behind the diff view's layout with small hand-built inputs. It covers how
 * diff lines pair into split rows, how wide line numbers and text are, how long lines wrap, and
 * how a RowMap turns rows back into diff lines. It also covers where the scroll limit, file bar,
 * code clips and hunk buttons land. Most tests call free functions with fixed numbers and check
 * them against the arithmetic. lines_of builds line sequences from one character per line, and the
 * last test measures real text through the ChangesTest fixture's text engine and theme.
 */
#include "changes_fixture.hpp"
#include "ui/diff/diff_layout.hpp"
#include "ui/diff/diff_rows.hpp"

#include <string>

namespace git_client::testing {
namespace {

using ui::SplitRow;
// Marks the empty cell of a split row, the side that has no line.
constexpr size_t none = SplitRow::none;

// Builds one DiffLine per character: '+', '-', '@' and 'f' give their kinds and anything else
// gives a context line. Only ' ' gets line numbers, so '\\' becomes a numberless context line.
std::vector<DiffLine> lines_of(std::string_view kinds) {
    std::vector<DiffLine> lines;
    for (const char k : kinds) {
        DiffLine line;
        line.kind = k == '+'   ? DiffLineKind::Added
                    : k == '-' ? DiffLineKind::Deleted
                    : k == '@' ? DiffLineKind::HunkHeader
                    : k == 'f' ? DiffLineKind::FileHeader
                               : DiffLineKind::Context;
        // ' ' is a numbered context line, '\\' an end-of-file notice, which has no numbers.
        if (k == ' ')
            line.old_no = line.new_no = 1;
        lines.push_back(line);
    }
    return lines;
}

// Header and context lines fill both cells with their own index, as {0, 0} and {5, 5} show.
// Deletions 1 to 3 pair in order with the one addition, 4, that follows them.
TEST(SplitPairing, DeletionsSitBesideTheAdditionsThatFollowThem) {
    // 3 deletions then 1 addition: 3 rows, right cells of rows 2 and 3 empty.
    EXPECT_EQ(ui::pair_split_rows(lines_of("@---+ ")),
              (std::vector<SplitRow>{{0, 0}, {1, 4}, {2, none}, {3, none}, {5, 5}}));
    // More additions than deletions leave left cells empty.
    EXPECT_EQ(ui::pair_split_rows(lines_of("-++")), (std::vector<SplitRow>{{0, 1}, {none, 2}}));
}

// After the file header and a context line there are no deletions waiting, so each addition gets a
// row with an empty left cell. The trailing deletion has no addition after it, so its right cell
// stays empty: {5, none}.
TEST(SplitPairing, AdditionsAfterContextFillOnlyRightCells) {
    EXPECT_EQ(ui::pair_split_rows(lines_of("f ++ -")),
              (std::vector<SplitRow>{{0, 0}, {1, 1}, {none, 2}, {none, 3}, {4, 4}, {5, none}}));
}

// A deletion only pairs with additions that come after it, so "+-" gives two half-empty rows.
TEST(SplitPairing, AdditionsBeforeDeletionsAreNotPaired) {
    EXPECT_EQ(ui::pair_split_rows(lines_of("+-")), (std::vector<SplitRow>{{none, 0}, {1, none}}));
}

// The notice at index 2 follows the deletion and stays on the left. The notice at 4 follows the
// addition and stays on the right, so the pairs {1, 3} and {2, 4} stay intact.
TEST(SplitPairing, EndOfFileNoticesStayWithTheirLineAndKeepThePairs) {
    EXPECT_EQ(ui::pair_split_rows(lines_of(" -\\+\\")),
              (std::vector<SplitRow>{{0, 0}, {1, 3}, {2, 4}}));
    // A notice after context is a row of its own on both sides.
    EXPECT_EQ(ui::pair_split_rows(lines_of(" \\")), (std::vector<SplitRow>{{0, 0}, {1, 1}}));
}

// The column never shrinks below two digits, so 0, 5 and 99 all give 2, while 100 gives 3.
TEST(NumberColumns, CountDigitsOfTheLargestLineNumberAtLeastTwo) {
    const std::pair<uint32_t, int> cases[] = {{0, 2}, {5, 2}, {99, 2}, {100, 3}, {12345, 5}};
    for (const auto& [largest, digits] : cases)
        EXPECT_EQ(ui::number_digits(largest), digits) << largest;
}

// "a\tb" counts 6 columns, so the tab takes more than one. ñ and → count one column each, though
// they take two and three bytes. byte_after_columns(text, start byte, columns) walks by columns:
// 'a' plus 'ñ' ends at byte 3, '→' from byte 3 ends at byte 6, and asking past the end of "ab"
// stops at its length, 2.
TEST(WrappedRows, CountColumnsWithTabsAndWideCharactersOnce) {
    EXPECT_EQ(ui::display_columns("a\tb"), 6u);
    EXPECT_EQ(ui::display_columns("añ→x"), 4u);
    EXPECT_EQ(ui::byte_after_columns("añ→x", 0, 2), 3u);
    EXPECT_EQ(ui::byte_after_columns("añ→x", 3, 1), 6u);
    EXPECT_EQ(ui::byte_after_columns("ab", 0, 9), 2u);
}

// wrap_end(text, start byte, width) returns the byte where the piece ends. From 0 with width 6,
// "one two" does not fit, so it cuts after the blank at 3, giving 4. With width 7, "one two" fits
// exactly and the blank right after it is taken along, giving 8.
TEST(WrappedRows, BreakAfterTheLastBlankThatFits) {
    const std::string_view words = "one two three";
    EXPECT_EQ(ui::wrap_end(words, 0, 6), 4u) << "\"one \"";
    EXPECT_EQ(ui::wrap_end(words, 4, 6), 8u) << "\"two \"";
    EXPECT_EQ(ui::wrap_end(words, 8, 6), 13u) << "\"three\" fits";
    EXPECT_EQ(ui::wrap_end(words, 0, 7), 8u) << "a blank just past the limit goes along";
    EXPECT_EQ(ui::wrap_end("abcdefghij", 0, 4), 4u) << "no blank: cut at the limit";
    // wrapped_rows(text, columns, width): 13 columns at width 6 give the three pieces "one ", "two
    // " and "three".
    EXPECT_EQ(ui::wrapped_rows(words, 13, 6), 3u);

    const std::string long_word(81, 'x');
    // An empty line still takes one row, and a width of 0 means no wrapping, so 81 columns stay on
    // 1 row.
    EXPECT_EQ(ui::wrapped_rows("", 0, 80), 1u);
    EXPECT_EQ(ui::wrapped_rows(long_word, 81, 80), 2u);
    EXPECT_EQ(ui::wrapped_rows(long_word, 81, 0), 1u);
}

// unit_at(rows()) gives the unit count, one past the last unit, for both the uniform and the
// wrapped map.
TEST(RowMaps, FindTheUnitOfEveryRow) {
    const ui::RowMap uniform(4);
    EXPECT_EQ(uniform.rows(), 4u);
    EXPECT_EQ(uniform.unit_at(2), 2u);
    EXPECT_EQ(uniform.unit_at(4), 4u);

    const std::vector<uint64_t> heights = {1, 3, 1, 2};
    const ui::RowMap wrapped(heights);
    EXPECT_EQ(wrapped.rows(), 7u);
    // Unit 2 starts after 1 + 3 rows, at row 4.
    EXPECT_EQ(wrapped.first_row(2), 4u);
    EXPECT_EQ(wrapped.rows_of(1), 3u);
    const size_t unit_of_row[] = {0, 1, 1, 1, 2, 3, 3};
    for (uint64_t row = 0; row < 7; ++row)
        EXPECT_EQ(wrapped.unit_at(row), unit_of_row[row]) << row;
    EXPECT_EQ(wrapped.unit_at(7), 4u);
}

// visible_units(map, top pixel, row height, view height) returns a half-open range of units whose
// rows the view touches.
TEST(RowMaps, VisibleUnitsCoverRowsCutAtEitherEdge) {
    const std::vector<uint64_t> heights = {1, 3, 1, 2, 1};
    const ui::RowMap map(heights);
    // Rows of 20 pixels; 30..70 touches rows 1 to 3, that is unit 1.
    EXPECT_EQ(ui::visible_units(map, 30, 20, 40).first, 1u);
    EXPECT_EQ(ui::visible_units(map, 30, 20, 40).last, 2u);
    // 30..90 reaches row 4 (unit 2).
    EXPECT_EQ(ui::visible_units(map, 30, 20, 60).last, 3u);
    // A view taller than the content clamps last to the unit count, 5.
    EXPECT_EQ(ui::visible_units(map, 0, 20, 1000).last, 5u);
}

// An empty width means no wrapping: the header, the deletion and the addition give 3 rows. At
// width 100 the 200-character deletion takes 2 rows, and at width 50 it takes 4.
TEST(RowCache, WrapsLongLinesAndFollowsTheWidth) {
    const std::string long_line(200, 'x');
    const FileDiff diff = file_diff("a.txt", "@@ -1,2 +1,2 @@\n-" + long_line + "\n+short\n");
    ui::DiffRowCache cache;
    EXPECT_EQ(cache.row_map(diff, DiffLayout::Unified, {}).rows(), 3u);
    EXPECT_EQ(cache.row_map(diff, DiffLayout::Unified, {100, 0}).rows(), 1u + 2u + 1u);
    EXPECT_EQ(cache.row_map(diff, DiffLayout::Unified, {50, 0}).rows(), 1u + 4u + 1u);
    // Split: the deletion and the addition share a row as tall as the longer one.
    EXPECT_EQ(cache.row_map(diff, DiffLayout::Split, {50, 50}).rows(), 1u + 4u);
    EXPECT_EQ(cache.largest_line_number(diff), 1u);
}

// max_diff_scroll(rows, line height, bar height, view): 100·18 + 8 + 36 − 600 = 1244. Ten rows
// give 180 + 44 − 600, which is below zero, so the limit clamps to 0.
TEST(DiffScroll, StopsWhenTheLastRowAndItsMarginAreInView) {
    EXPECT_DOUBLE_EQ(ui::max_diff_scroll(100, 18, 36, 600), 100 * 18 + 8 + 36 - 600);
    EXPECT_DOUBLE_EQ(ui::max_diff_scroll(10, 18, 36, 600), 0);
}

// The bar ends at x = 1000. The counts start at 1000 − 16 − 60 = 924, and the button ends 12
// before them, 90 wide for the 70 passed. It is 24 high and centred in the 36-pixel bar at y 56.
// The title then gets 822 − 300 − 24 = 498.
TEST(FileBarLayout, PlacesTheButtonLeftOfTheCountsAndLimitsTheTitle) {
    const orvo_ui::Rect bar{300, 50, 700, 36};
    const ui::FileBarLayout with = ui::layout_file_bar(bar, 60, 70.0);
    EXPECT_DOUBLE_EQ(with.counts_left, 1000 - 16 - 60);
    EXPECT_EQ(with.discard, (orvo_ui::Rect{924 - 12 - 90, 56, 90, 24}));
    EXPECT_DOUBLE_EQ(with.title_width, with.discard.left() - 300 - 24);

    const ui::FileBarLayout without = ui::layout_file_bar(bar, 60, std::nullopt);
    EXPECT_TRUE(without.discard.empty());
    EXPECT_DOUBLE_EQ(without.title_width, 700 - 60 - 44);
    // An 80-wide bar would leave 80 − 60 − 44 = −24 for the title; the result is 40 instead.
    EXPECT_DOUBLE_EQ(ui::layout_file_bar({0, 0, 80, 36}, 60, std::nullopt).title_width, 40);
}

// Two body widths, one of them odd, so rounding can't hide text crossing an edge.
TEST(CodeClips, StopAFewPixelsBeforeTheEdgeAndClearOfTheDivider) {
    constexpr double padding = 4;
    constexpr double least_gap = padding; // between clipped text and an edge or the divider
    const ui::DiffMetrics m;
    for (const double width : {380.0, 961.0}) {
        const orvo_ui::Rect body{320, 96, width, 700};
        const orvo_ui::Rect row{body.x, 200, body.w, m.line_height};
        SCOPED_TRACE(width);

        const ui::UnifiedColumns unified = ui::unified_columns(body, m, padding);
        const orvo_ui::Rect clip = ui::code_clip(row, unified.text_left, unified.text_right);
        EXPECT_GT(clip.left(), unified.separator);
        EXPECT_LE(clip.right(), body.right() - least_gap);
        EXPECT_GT(clip.w, 0);
        EXPECT_EQ(clip.top(), row.top());
        EXPECT_EQ(clip.bottom(), row.bottom());

        const ui::SplitColumns split = ui::split_columns(body, m, padding);
        const orvo_ui::Rect left = ui::code_clip(row, split.left.text_left, split.left.text_right);
        const orvo_ui::Rect right =
            ui::code_clip(row, split.right.text_left, split.right.text_right);
        EXPECT_GT(left.left(), split.left.separator);
        EXPECT_LE(left.right(), split.middle - least_gap);
        EXPECT_GE(right.left(), split.middle + least_gap);
        EXPECT_LE(right.right(), body.right() - least_gap);
        EXPECT_GT(left.w, 0);
        EXPECT_GT(right.w, 0);
    }
    // A cell too narrow for any text clips everything.
    EXPECT_EQ(ui::code_clip({0, 0, 100, 18}, 60, 50).w, 0);
}

// hunk_button_rects(row, right edge, widths, spacing) lays buttons out leftward from 790: 790 − 80
// = 710, then 710 − 6 − 60 = 644. Each is inset 2 pixels from the 18-pixel row, giving y 102 and
// height 14.
TEST(HunkButtons, AreRightAlignedWithASpacingBetweenThem) {
    const orvo_ui::Rect row{0, 100, 800, 18};
    const double widths[] = {80, 60};
    EXPECT_EQ(ui::hunk_button_rects(row, 790, widths, 6),
              (std::vector<orvo_ui::Rect>{{710, 102, 80, 14}, {644, 102, 60, 14}}));
}

using NumberColumnWidths = ChangesTest;

TEST_F(NumberColumnWidths, FitTheLargestLineNumber) {
    std::string five_lines = "@@ -0,0 +1,5 @@\n";
    for (int i = 0; i < 5; ++i)
        five_lines += "+line\n";
    const FileDiff small = file_diff("a.txt", five_lines);
    const FileDiff large = file_diff("a.txt", "@@ -12340,6 +12340,6 @@\n-a\n+b\n c\n d\n e\n f\n");
    ui::DiffRowCache cache;
    // Measures digits in the same code style and size the diff draws its numbers with.
    const auto width_of = [&](std::string_view digits) {
        return text().measure_styled(digits, orvo_ui::TextStyle::code(ui::code_size)).width;
    };
    const ui::DiffMetrics s = ui::measure_diff(text(), theme(), cache.largest_line_number(small));
    EXPECT_DOUBLE_EQ(s.number_width, width_of("00"));
    EXPECT_DOUBLE_EQ(s.old_column, 40);
    EXPECT_DOUBLE_EQ(s.code_start, 96);
    const ui::DiffMetrics l = ui::measure_diff(text(), theme(), cache.largest_line_number(large));
    EXPECT_DOUBLE_EQ(l.number_width, width_of("00000"));
    EXPECT_DOUBLE_EQ(l.old_column, std::max(2 * theme().small_padding + l.number_width, 40.0));
    EXPECT_DOUBLE_EQ(l.code_start,
                     std::max(3 * theme().small_padding + l.old_column + l.new_column, 96.0));
    EXPECT_GE(l.line_height, 18);
}

} // namespace
} // namespace git_client::testing
