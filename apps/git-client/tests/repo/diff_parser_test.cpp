/*
 * Tests the diff parser's free functions: `language_of` maps a path to a language key, `file_diff`
 * and `parse` turn unified-diff text into a `FileDiff` of classified, numbered lines plus hunk
 * spans, and `added_count`/`deleted_count` tally the result. Expected values are built with small
 * helpers and compared as whole vectors, so a wrong number, hunk index or kind on any line fails
 * the test. A `DiffHunk` is written as heading, start, end, old_start, new_start. Start is the
 * index of the hunk header in `lines` and end is one past the hunk's last line.
 */
#include "repo/diff_parser.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

using K = DiffLineKind;
// Stands for a line number that is absent on that side, such as the old number of an added line.
constexpr std::optional<uint32_t> none = std::nullopt;

// Takes the kind first for readability but fills `DiffLine` in its aggregate order: text, old
// number, new number, hunk index, kind.
DiffLine line(K kind, std::string text, std::optional<uint32_t> old_no,
              std::optional<uint32_t> new_no, uint64_t hunk) {
    return DiffLine{std::move(text), old_no, new_no, hunk, kind};
}
// File header lines never carry numbers; the hunk index defaults to 0, which is also what header
// lines get before any hunk has started.
DiffLine header(std::string text, uint64_t hunk = 0) {
    return line(K::FileHeader, std::move(text), none, none, hunk);
}
// A hunk header line carries the index of the hunk it opens and no line numbers.
DiffLine hunk_line(std::string text, uint64_t hunk) {
    return line(K::HunkHeader, std::move(text), none, none, hunk);
}

// --- language_of ---

struct LanguageCase {
    // The path given to `language_of`; key is the expected result.
    const char* path;
    const char* key;
};

TEST(LanguageOf, ExtensionLoweredOrWholeName) {
    // The extension after the last dot of the last path component is lowercased ("docs/.Hidden.MD"
    // gives "md"); a dot in a directory is ignored ("dir.d/file" gives "file"). A name with no
    // dot, or whose only dot is the first character, is kept whole with its case. A trailing dot,
    // an empty path or an empty last component gives "".
    const LanguageCase cases[] = {
        {"Notes.TXT", "txt"},
        {"a.tar.gz", "gz"},
        {".bashrc", ".bashrc"},
        {"Makefile", "Makefile"},
        {"dir.d/file", "file"},
        {"src/main.RS", "rs"},
        {"docs/.Hidden.MD", "md"},
        {"a/b/c.cpp", "cpp"},
        {"trailing.", ""},
        {"", ""},
        {"dir/", ""},
    };
    // Streaming the path labels a failing case, since all cases share one test.
    for (const auto& c : cases)
        EXPECT_EQ(language_of(c.path), c.key) << c.path;
}

TEST(FileDiff, UsesTheLanguageOfThePath) {
    // With empty diff text, only the path and its derived language are filled; the path keeps its
    // original case.
    const FileDiff d = file_diff("src/Lib.RS", "");
    EXPECT_EQ(d.path, "src/Lib.RS");
    EXPECT_EQ(d.language, "rs");
}

// --- parse ---

TEST(Parse, EmptyTextHasNothing) {
    // `parse` takes the language as given rather than deriving it from the path.
    const FileDiff d = parse("a.txt", "txt", "");
    EXPECT_EQ(d.path, "a.txt");
    EXPECT_EQ(d.language, "txt");
    EXPECT_TRUE(d.lines.empty());
    EXPECT_TRUE(d.hunks.empty());
    EXPECT_FALSE(d.is_new);
    EXPECT_FALSE(d.is_deleted);
    EXPECT_FALSE(d.is_binary);
    EXPECT_FALSE(d.old_path.has_value());
    EXPECT_EQ(added_count(d), 0u);
    EXPECT_EQ(deleted_count(d), 0u);
}

TEST(Parse, NewFilePatch) {
    const FileDiff d = parse("src/new.rs", "rs",
                             "diff --git a/src/new.rs b/src/new.rs\n"
                             "new file mode 100644\n"
                             "index 0000000..3b18e51\n"
                             "--- /dev/null\n"
                             "+++ b/src/new.rs\n"
                             "@@ -0,0 +1,3 @@\n"
                             "+fn a() {}\n"
                             "+fn b() {}\n"
                             "+fn c() {}\n");
    // "new file mode" sets `is_new`; the index and "---"/"+++" lines stay plain headers.
    EXPECT_TRUE(d.is_new);
    EXPECT_FALSE(d.is_deleted);
    EXPECT_FALSE(d.is_binary);
    EXPECT_EQ(d.lines, (std::vector<DiffLine>{
                           header("diff --git a/src/new.rs b/src/new.rs"),
                           header("new file mode 100644"),
                           header("index 0000000..3b18e51"),
                           header("--- /dev/null"),
                           header("+++ b/src/new.rs"),
                           hunk_line("@@ -0,0 +1,3 @@", 0),
                           line(K::Added, "fn a() {}", none, 1, 0),
                           line(K::Added, "fn b() {}", none, 2, 0),
                           line(K::Added, "fn c() {}", none, 3, 0),
                       }));
    // Five headers occupy indexes 0 to 4, so the hunk header is at 5 and the three added lines end
    // the span at 9. The old range "-0,0" is stored as old_start 1, and nothing follows the
    // closing "@@", so the heading is empty.
    EXPECT_EQ(d.hunks, (std::vector<DiffHunk>{{"", 5, 9, 1, 1}}));
    EXPECT_EQ(added_count(d), 3u);
    EXPECT_EQ(deleted_count(d), 0u);
}

TEST(Parse, DeletedFileSetsIsDeleted) {
    const FileDiff d = parse("old.txt", "txt",
                             "diff --git a/old.txt b/old.txt\n"
                             "deleted file mode 100644\n"
                             "index 3b18e51..0000000\n"
                             "--- a/old.txt\n"
                             "+++ /dev/null\n"
                             "@@ -1,2 +0,0 @@\n"
                             "-one\n"
                             "-two\n");
    EXPECT_TRUE(d.is_deleted);
    EXPECT_FALSE(d.is_new);
    // Index 6 is the first line after the five headers and the hunk header; deleted lines count
    // the old side up from the range start 1 and get no new number.
    EXPECT_EQ(d.lines.at(6), line(K::Deleted, "one", 1, none, 0));
    EXPECT_EQ(d.lines.at(7), line(K::Deleted, "two", 2, none, 0));
    EXPECT_EQ(deleted_count(d), 2u);
}

// One hunk header and the starts and heading it should yield.
struct HunkHeaderCase {
    const char* header;
    uint32_t old_start;
    uint32_t new_start;
    const char* heading;
};

TEST(Parse, HunkHeaderRangesAndHeading) {
    // Only the first closing marker ends the ranges, so "-x" or "-7" in the heading is never read
    // as a range. A zero, missing, unparseable or over-32-bit start becomes 1. A header that does
    // not begin with "@@ " still opens a hunk but yields 1 and 1.
    const HunkHeaderCase cases[] = {
        {"@@ -10,7 +12,8 @@ fn main()", 10, 12, "fn main()"},
        {"@@ -5 +5 @@", 5, 5, ""},
        {"@@ -5 +5 @@   ", 5, 5, ""},
        {"@@ -3,2 +4,2 @@ if x -x +1 {", 3, 4, "if x -x +1 {"},
        {"@@ -3,2 +4,2 @@ -7 +9", 3, 4, "-7 +9"},
        {"@@ -0,0 +1,3 @@", 1, 1, ""},
        {"@@ +7,2 @@", 1, 7, ""},     // missing old range counts as 0, shown as 1
        {"@@ -x,1 +2y @@", 1, 1, ""}, // unparseable numbers give 0, shown as 1
        {"@@ -4294967296 +3 @@", 1, 3, ""},
        {"@@\t-9 +9 @@", 1, 1, ""}, // does not begin with "@@ "
        {"@@-9 +9@@ tail", 1, 1, "tail"},
        {"@@ -2,1 +2,1 @@ a @@ b", 2, 2, "a @@ b"},
        {"@@ -6 +8", 6, 8, ""}, // no closing marker: every token counts, no heading
    };
    for (const auto& c : cases) {
        // One context line follows each header; its numbers must equal the hunk's starts, which
        // shows the header's ranges seed the line counters.
        const FileDiff d = parse("f", "f", std::string(c.header) + "\n context\n");
        ASSERT_EQ(d.hunks.size(), 1u) << c.header;
        // The hunk header sits at index 0 and the single context line ends the span at 2.
        EXPECT_EQ(d.hunks[0], (DiffHunk{c.heading, 0, 2, c.old_start, c.new_start})) << c.header;
        EXPECT_EQ(d.lines[0], hunk_line(c.header, 0));
        EXPECT_EQ(d.lines[1], line(K::Context, "context", c.old_start, c.new_start, 0)) << c.header;
    }
}

TEST(Parse, BinaryFileHasOnlyHeaderLines) {
    const FileDiff d = parse("img.png", "png",
                             "diff --git a/img.png b/img.png\n"
                             "index 1234567..89abcde 100644\n"
                             "Binary files a/img.png and b/img.png differ\n");
    // The "Binary files ... differ" line sets `is_binary` and stays a header; no hunk is opened.
    EXPECT_TRUE(d.is_binary);
    EXPECT_TRUE(d.hunks.empty());
    EXPECT_EQ(d.lines, (std::vector<DiffLine>{
                           header("diff --git a/img.png b/img.png"),
                           header("index 1234567..89abcde 100644"),
                           header("Binary files a/img.png and b/img.png differ"),
                       }));
}

TEST(Parse, LinesBeforeTheFirstHeaderAreDropped) {
    // Nothing is kept until a recognised header or hunk header appears, so the leading
    // context-like and "+" lines are dropped and do not count as additions.
    const FileDiff d = parse("a", "a",
                             "garbage line\n"
                             "\n"
                             " looks like context\n"
                             "+looks like an addition\n"
                             "rename from a\n"
                             "similarity index 90%\n"
                             "@@ -1 +1 @@\n"
                             " x\n");
    EXPECT_EQ(d.lines, (std::vector<DiffLine>{
                           header("rename from a"),
                           header("similarity index 90%"),
                           hunk_line("@@ -1 +1 @@", 0),
                           line(K::Context, "x", 1, 1, 0),
                       }));
    EXPECT_EQ(added_count(d), 0u);
}

// The notice describes the line before it: it takes no number on either side, so the lines after
// it keep theirs.
TEST(Parse, NoNewlineNoticeTakesNoLineNumber) {
    // "tail" gets 3 and 3: "keep" took 1/1, "old" took old 2, "new" took new 2, and the notice
    // took neither.
    const FileDiff d = parse("a", "a",
                             "@@ -1,3 +1,3 @@\n"
                             " keep\n"
                             "-old\n"
                             "\\ No newline at end of file\n"
                             "+new\n"
                             " tail\n");
    EXPECT_EQ(d.lines, (std::vector<DiffLine>{
                           hunk_line("@@ -1,3 +1,3 @@", 0),
                           line(K::Context, "keep", 1, 1, 0),
                           line(K::Deleted, "old", 2, none, 0),
                           line(K::Context, "\\ No newline at end of file", none, none, 0),
                           line(K::Added, "new", none, 2, 0),
                           line(K::Context, "tail", 3, 3, 0),
                       }));
}

TEST(Parse, TwoHunksShareTheirBoundary) {
    const FileDiff d = parse("a.c", "c",
                             "diff --git a/a.c b/a.c\n"
                             "index 1..2 100644\n"
                             "--- a/a.c\n"
                             "+++ b/a.c\n"
                             "@@ -1,3 +1,3 @@ int f()\n"
                             " a\n"
                             "-b\n"
                             "+B\n"
                             " c\n"
                             "@@ -20,2 +20,3 @@ int g()\n"
                             " y\n"
                             "+z\n"
                             " w\n");
    ASSERT_EQ(d.hunks.size(), 2u);
    // The second hunk opens at index 9, exactly where the first one ends, so every line after the
    // first hunk header belongs to exactly one hunk.
    EXPECT_EQ(d.hunks[0], (DiffHunk{"int f()", 4, 9, 1, 1}));
    EXPECT_EQ(d.hunks[1], (DiffHunk{"int g()", 9, 13, 20, 20}));
    EXPECT_EQ(d.hunks[0].end, d.hunks[1].start);
    EXPECT_EQ(d.lines.size(), 13u);
    EXPECT_EQ(d.lines[8], line(K::Context, "c", 3, 3, 0));
    EXPECT_EQ(d.lines[9], hunk_line("@@ -20,2 +20,3 @@ int g()", 1));
    // Counters restart from the second header's ranges: "y" is 20/20, "z" takes new 21 only, and
    // "w" is 21/22.
    EXPECT_EQ(d.lines[10], line(K::Context, "y", 20, 20, 1));
    EXPECT_EQ(d.lines[11], line(K::Added, "z", none, 21, 1));
    EXPECT_EQ(d.lines[12], line(K::Context, "w", 21, 22, 1));
    EXPECT_EQ(added_count(d), 2u);
    EXPECT_EQ(deleted_count(d), 1u);
}

TEST(Parse, CarriageReturnBeforeLineFeedIsDropped) {
    // Every CR directly before an LF is stripped, including the hunk header's CR before its
    // heading is cut out.
    const FileDiff d = parse("a", "a",
                             "diff --git a/a b/a\r\n"
                             "@@ -1,2 +1,2 @@ head\r\n"
                             "-old\r\n"
                             "+new\r\n"
                             "\r\n"
                             " tail\r");
    EXPECT_EQ(d.lines, (std::vector<DiffLine>{
                           header("diff --git a/a b/a"),
                           hunk_line("@@ -1,2 +1,2 @@ head", 0),
                           line(K::Deleted, "old", 1, none, 0),
                           line(K::Added, "new", none, 1, 0),
                           line(K::Context, "", 2, 2, 0),
                           // Without a line feed after it, the carriage return is kept.
                           line(K::Context, "tail\r", 3, 3, 0),
                       }));
    EXPECT_EQ(d.hunks[0].heading, "head");
}

TEST(Parse, FinalLineFeedStartsNoEmptyLineButInnerEmptyLinesAreContext) {
    // The blank line before the final LF is kept as context and numbered 2/2, even though the
    // hunk's ranges declare one line, so the parser does not stop at the declared counts.
    const FileDiff with = parse("a", "a", "@@ -1 +1 @@\n x\n\n");
    EXPECT_EQ(with.lines, (std::vector<DiffLine>{
                              hunk_line("@@ -1 +1 @@", 0),
                              line(K::Context, "x", 1, 1, 0),
                              line(K::Context, "", 2, 2, 0),
                          }));
    // Without a final LF the last line is still read, and the span ends at 2 as in the case with
    // one.
    const FileDiff without = parse("a", "a", "@@ -1 +1 @@\n x");
    EXPECT_EQ(without.lines.size(), 2u);
    EXPECT_EQ(without.hunks[0].end, 2u);
}

// The mended fault: inside a hunk an added line whose text begins "++ " reads "+++ " and a
// deleted line whose text begins "-- " reads "--- "; they are classified by their first character.
TEST(Parse, TripleSignLinesInsideAHunkAreAddedAndDeletedLines) {
    // Before the hunk, "--- a/" and "+++ b/" are headers; inside it, "--- old rule" is deleted
    // text "-- old rule" at old 2, and the two "+++" lines are added at new 2 and 3.
    const FileDiff d = parse("notes.md", "md",
                             "diff --git a/notes.md b/notes.md\n"
                             "index 1..2 100644\n"
                             "--- a/notes.md\n"
                             "+++ b/notes.md\n"
                             "@@ -1,3 +1,4 @@\n"
                             " top\n"
                             "--- old rule\n"
                             "+++ x\n"
                             "+++ y\n"
                             " middle\n"
                             " end\n");
    EXPECT_EQ(d.lines, (std::vector<DiffLine>{
                           header("diff --git a/notes.md b/notes.md"),
                           header("index 1..2 100644"),
                           header("--- a/notes.md"),
                           header("+++ b/notes.md"),
                           hunk_line("@@ -1,3 +1,4 @@", 0),
                           line(K::Context, "top", 1, 1, 0),
                           line(K::Deleted, "-- old rule", 2, none, 0),
                           line(K::Added, "++ x", none, 2, 0),
                           line(K::Added, "++ y", none, 3, 0),
                           line(K::Context, "middle", 3, 4, 0),
                           line(K::Context, "end", 4, 5, 0),
                       }));
    EXPECT_EQ(added_count(d), 2u);
    EXPECT_EQ(deleted_count(d), 1u);
    // One hunk covers indexes 4 to 10, ending at the line count 11.
    EXPECT_EQ(d.hunks, (std::vector<DiffHunk>{{"", 4, 11, 1, 1}}));
}

// A file whose type changed (a file replaced by a link) is printed as two sections under one
// path: the second section's header ends the first one's hunk, so its "--- " and "+++ " lines
// are headers, not a deleted and an added line.
TEST(Parse, ASectionHeaderEndsTheHunkBeforeIt) {
    // The second "diff --git" arrives while hunk 0 is open: it and the headers after it keep hunk
    // index 0, and the next hunk header takes index 1.
    const FileDiff d = parse("f", "f",
                             "diff --git a/f b/f\n"
                             "deleted file mode 100644\n"
                             "--- a/f\n"
                             "+++ /dev/null\n"
                             "@@ -1 +0,0 @@\n"
                             "-text\n"
                             "diff --git a/f b/f\n"
                             "new file mode 120000\n"
                             "--- /dev/null\n"
                             "+++ b/f\n"
                             "@@ -0,0 +1 @@\n"
                             "+target\n"
                             "\\ No newline at end of file\n");
    EXPECT_EQ(d.lines, (std::vector<DiffLine>{
                           header("diff --git a/f b/f"),
                           header("deleted file mode 100644"),
                           header("--- a/f"),
                           header("+++ /dev/null"),
                           hunk_line("@@ -1 +0,0 @@", 0),
                           line(K::Deleted, "text", 1, none, 0),
                           header("diff --git a/f b/f", 0),
                           header("new file mode 120000", 0),
                           header("--- /dev/null", 0),
                           header("+++ b/f", 0),
                           hunk_line("@@ -0,0 +1 @@", 1),
                           line(K::Added, "target", none, 1, 1),
                           line(K::Context, "\\ No newline at end of file", none, none, 1),
                       }));
    // Hunk 0 ends at 6, where the second section's first header sits, not at the next hunk header
    // at 10. Here the spans do not meet, unlike two hunks in one section.
    EXPECT_EQ(d.hunks, (std::vector<DiffHunk>{{"", 4, 6, 1, 1}, {"", 10, 13, 1, 1}}));
    EXPECT_EQ(added_count(d), 1u);
    EXPECT_EQ(deleted_count(d), 1u);
}

TEST(Parse, ModeAndCopyLinesAreHeaders) {
    // Mode, similarity, copy and dissimilarity lines are all recognised as headers, and a second
    // "diff --git" line is accepted without any hunk in between.
    const FileDiff d = parse("run.sh", "sh",
                             "diff --git a/run.sh b/run.sh\n"
                             "old mode 100644\n"
                             "new mode 100755\n"
                             "diff --git a/a b/c\n"
                             "similarity index 90%\n"
                             "copy from a\n"
                             "copy to c\n"
                             "dissimilarity index 60%\n");
    ASSERT_EQ(d.lines.size(), 8u);
    for (const DiffLine& l : d.lines)
        EXPECT_EQ(l.kind, K::FileHeader) << l.text;
    EXPECT_TRUE(d.hunks.empty());
}

TEST(Parse, HeaderLinesAfterAHunkCarryItsIndex) {
    const FileDiff d = parse("a", "a",
                             "@@ -1 +1 @@\n"
                             "-a\n"
                             "@@ -9 +9 @@\n"
                             "new file mode 100644\n"
                             "odd line\n");
    EXPECT_TRUE(d.is_new);
    // Not every header ends a hunk: "new file mode" after a hunk header is classified as a header,
    // sets `is_new` and carries that hunk's index 1.
    EXPECT_EQ(d.lines[3], header("new file mode 100644", 1));
    // An unprefixed line inside a hunk is context and takes the hunk's starting numbers 9/9.
    EXPECT_EQ(d.lines[4], line(K::Context, "odd line", 9, 9, 1));
}

} // namespace
} // namespace git_client
