/*
 * Tests ui::word_changes, which takes an old and a new line and returns, for each side, the byte
 * ranges that differ. A table of cases turns the returned ranges back into text and compares it
 * with the expected tokens. It also checks that no range starts or ends inside a UTF-8 multibyte
 * character. Two further tests cover several changes in one line and a changed middle too large to
 * compare.
 */
#include "ui/diff/word_diff.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace git_client::testing {
namespace {

using ui::ByteRange;
using Texts = std::vector<std::string>;

// Cuts each range out of the line in order, so expectations can be written as text; a range whose
// from lies past the line's end would make substr throw.
Texts texts_of(std::string_view line, const std::vector<ByteRange>& ranges) {
    Texts texts;
    for (const ByteRange& range : ranges)
        texts.emplace_back(line.substr(range.from, range.to - range.from));
    return texts;
}

// A byte whose top two bits are 10 is a UTF-8 continuation byte, so a boundary there would split a
// character; at == line.size() is the end of the line and counts as a valid boundary.
bool inside_a_character(std::string_view line, size_t at) {
    return at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80;
}

// One table row: both lines, then the texts expected to be marked on each side, in order.
struct Case {
    std::string name;
    std::string old_line;
    std::string new_line;
    Texts old_changed;
    Texts new_changed;
};

TEST(WordChanges, MarksTheTokensThatDifferAndNothingWhenTheLinesDoNotPair) {
    // Exactly word_diff_max_bytes long; the last case appends one byte, putting both lines one
    // past the bound, where nothing is expected to be marked.
    const std::string long_line(ui::word_diff_max_bytes, 'a');
    const std::vector<Case> cases = {
        {"one number", "int value = 1;", "int value = 2;", {"1"}, {"2"}},
        {"identifier runs stay whole",
         "total += item.price;",
         "total += item.cost;",
         {"price"},
         {"cost"}},
        {"identical lines", "return total;", "return total;", {}, {}},
        {"old side empty", "", "int value = 1;", {}, {}},
        {"new side empty", "int value = 1;", "", {}, {}},
        {"unrelated lines", "return total;", "draw(scene);", {}, {}},
        {"shared indentation alone does not pair",
         "        return total;",
         "        draw(scene);",
         {},
         {}},
        {"an insertion marks the new side only", "call(a);", "call(a, b);", {}, {", b"}},
        {"words apart by blanks alone are one change",
         "call(alpha beta, 1);",
         "call(gamma delta, 1);",
         {"alpha beta"},
         {"gamma delta"}},
        {"leading tab to spaces", "\tint value = 1;", "    int value = 1;", {"\t"}, {"    "}},
        {"a tab between words", "key\t= value;", "key = value;", {"\t"}, {" "}},
        {"trailing blanks added", "int value = 1;", "int value = 1;  ", {}, {"  "}},
        {"blank lines compare their blanks", "", "\t", {}, {"\t"}},
        {"CR endings are not marked", "int value = 1;\r", "int value = 2;\r", {"1"}, {"2"}},
        {"a changed CR ending alone marks nothing", "int value = 1;\r", "int value = 1;", {}, {}},
        {"accented word", "name = \"café\";", "name = \"cafe\";", {"café"}, {"cafe"}},
        {"non-ASCII symbol", "a → b;", "a ⇒ b;", {"→"}, {"⇒"}},
        {"text without spaces", "标题 = 1; // 注释", "标题 = 2; // 注释", {"1"}, {"2"}},
        {"too long to compare", long_line + "1", long_line + "2", {}, {}},
    };
    // Empty expectations mean no ranges at all on that side, not merely ranges that cover no text.
    for (const Case& c : cases) {
        const ui::WordChanges changes = ui::word_changes(c.old_line, c.new_line);
        EXPECT_EQ(texts_of(c.old_line, changes.old_line), c.old_changed) << c.name;
        EXPECT_EQ(texts_of(c.new_line, changes.new_line), c.new_changed) << c.name;
        // Boundaries are checked on both sides for every case, which matters most for the
        // accented, symbol and CJK rows where tokens span several bytes.
        for (const auto& [line, ranges] :
             {std::pair{c.old_line, changes.old_line}, std::pair{c.new_line, changes.new_line}})
            for (const ByteRange& range : ranges) {
                EXPECT_FALSE(inside_a_character(line, range.from)) << c.name;
                EXPECT_FALSE(inside_a_character(line, range.to)) << c.name;
            }
    }
}

// "scene"→"frame" and "top"→"bottom" are replaced around the common "left" and "colour", and ",
// width" is a pure insertion, so the old side gets two ranges and the new side three.
TEST(WordChanges, AlignsTheCommonTokensAcrossSeveralChanges) {
    const std::string old_line = "draw(scene, left, top, colour);";
    const std::string new_line = "draw(frame, left, bottom, colour, width);";
    const ui::WordChanges changes = ui::word_changes(old_line, new_line);
    EXPECT_EQ(texts_of(old_line, changes.old_line), (Texts{"scene", "top"}));
    EXPECT_EQ(texts_of(new_line, changes.new_line), (Texts{"frame", "bottom", ", width"}));
}

TEST(WordChanges, AMiddleTooLargeToCompareMarksNothing) {
    // Hundreds of changed tokens between a common start and end: the lines are left unmarked
    // rather than compared past the bound.
    std::string old_line = "begin(";
    // Both sides share the prefix "begin(" and, after the loop, the suffix ");", so only the
    // 600-byte middle differs.
    std::string new_line = "begin(";
    for (int i = 0; i < 300; ++i) {
        old_line += "a,";
        new_line += "b,";
    }
    old_line += ");";
    new_line += ");";
    // A default WordChanges holds no ranges on either side, so any marked range makes this fail.
    EXPECT_EQ(ui::word_changes(old_line, new_line), ui::WordChanges{});
}

} // namespace
} // namespace git_client::testing
