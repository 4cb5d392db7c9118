#include "local_ops_fixture.hpp"
#include "ops/line_selection.hpp"
#include "repo/diff_parser.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

using testing::local::failure_text;

// Two hunks: old lines 2-3 replaced by new 2-4, then old 11 deleted and new 12 added, with a
// last line lacking its line feed on the old side.
constexpr std::string_view two_hunks = "@@ -1,4 +1,5 @@\n"              // line 0
                                       " one\n"                         // 1: old 1 new 1
                                       "-two\n"                         // 2: old 2
                                       "-three\n"                       // 3: old 3
                                       "+TWO\n"                         // 4: new 2
                                       "+THREE\n"                       // 5: new 3
                                       "+extra\n"                       // 6: new 4
                                       " four\n"                        // 7: old 4 new 5
                                       "@@ -10,2 +11,2 @@\n"            // 8
                                       " ten\n"                         // 9: old 10 new 11
                                       "-eleven\n"                      // 10: old 11
                                       "\\ No newline at end of file\n" // 11
                                       "+ELEVEN\n";                     // 12: new 12

FileDiff sample() {
    return file_diff("f.txt", two_hunks);
}

TEST(LineNumbers, ParsedByTheGutterSNumbers) {
    const struct {
        const char* text;
        std::vector<size_t> lines;
    } cases[] = {
        {"-2", {2}},
        {"+3", {5}},
        {"+2..4", {4, 5, 6}},
        {"-3, +4..4", {3, 6}},
        {" +12 ,-11,  -2..3 ", {2, 3, 10, 12}},
        {"+3,+3", {5}},
    };
    const FileDiff diff = sample();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parse_line_numbers(diff, c.text);
        ASSERT_TRUE(parsed) << parsed.error().full_text();
        EXPECT_EQ(*parsed, c.lines);
    }
}

TEST(LineNumbers, RefusalsNameWhatIsWrong) {
    const struct {
        const char* text;
        const char* failure;
    } cases[] = {
        {"", "no line numbers given"},
        {"  ", "no line numbers given"},
        {"-2,", "an empty item in \"-2,\""},
        {"2", "\"2\" names no lines: write -OLD or +NEW, or a range such as +4..6"},
        {"+x", "\"+x\" names no lines: write -OLD or +NEW, or a range such as +4..6"},
        {"+4..2", "\"+4..2\" names no lines: write -OLD or +NEW, or a range such as +4..6"},
        {"+2..", "\"+2..\" names no lines: write -OLD or +NEW, or a range such as +4..6"},
        {"-1", "-1 is no deleted line of f.txt"}, // a context line
        {"+5", "+5 is no added line of f.txt"},
        {"+2..6", "+5 is no added line of f.txt"},
        {"-4294967296", "\"-4294967296\" names no lines: write -OLD or +NEW, or a range such as "
                        "+4..6"},
    };
    const FileDiff diff = sample();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(failure_text(parse_line_numbers(diff, c.text)), c.failure);
    }
}

TEST(LineNumbers, TheTextOfASelectionParsesBackToItsChangedLines) {
    const struct {
        std::vector<size_t> selected;
        const char* text;
        std::vector<size_t> changed;
    } cases[] = {
        {{2}, "-2", {2}},
        {{6, 4, 5}, "+2..4", {4, 5, 6}},
        {{1, 2, 3, 4, 5, 7}, "-2..3, +2..3", {2, 3, 4, 5}},
        {{3, 4, 10, 11, 12}, "-3, +2, -11, +12", {3, 4, 10, 12}},
        {{0, 1, 9}, "", {}},
    };
    const FileDiff diff = sample();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = line_numbers_text(diff, c.selected);
        EXPECT_EQ(text, c.text);
        if (c.changed.empty())
            continue;
        const auto parsed = parse_line_numbers(diff, text);
        ASSERT_TRUE(parsed) << parsed.error().full_text();
        EXPECT_EQ(*parsed, c.changed);
    }
}

TEST(LinesTarget, GroupsTheChangedLinesByHunkAtTheirPositionsInIt) {
    const FileDiff diff = sample();
    const auto target = lines_target(diff, {12, 1, 5, 9, 2, 10});
    ASSERT_TRUE(target) << target.error().full_text();
    EXPECT_EQ(target->path, "f.txt");
    ASSERT_EQ(target->hunks.size(), 2u);
    EXPECT_EQ(target->hunks[0].hunk, shown_hunk(diff, 0));
    EXPECT_EQ(target->hunks[0].lines, (std::vector<size_t>{2, 5}));
    EXPECT_EQ(target->hunks[1].hunk, shown_hunk(diff, 1));
    EXPECT_EQ(target->hunks[1].lines, (std::vector<size_t>{2, 4}));

    EXPECT_EQ(failure_text(lines_target(diff, {0, 1, 7, 11})),
              "no added or deleted line of f.txt is selected");
    EXPECT_EQ(failure_text(lines_target(diff, {})),
              "no added or deleted line of f.txt is selected");
}

} // namespace
} // namespace git_client
