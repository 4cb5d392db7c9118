/*
 * Tests the syntax highlighter. A grammar is picked from a language token or a file name, start()
 * gives a state for the first line, and highlight_line returns spans of token kinds over byte
 * offsets while updating that state. Two helpers check that spans tile the line and look up the
 * kind at a byte. The cases cover C++ tokens, the plain fallback, a block comment carried to the
 * next line through copied state, and UTF-8 text.
 */
#include "orvo_ui/text/syntax_highlighter.hpp"

#include <gtest/gtest.h>

namespace {

using orvo_ui::SyntaxHighlighter;
using orvo_ui::TokenKind;
using orvo_ui::TokenSpan;

// The kind of the span that holds a byte offset.
TokenKind kind_at(const std::vector<TokenSpan>& spans, size_t offset) {
    // The first span holding the offset wins; expect_covers separately checks that spans do not
    // overlap.
    for (const TokenSpan& span : spans)
        if (offset >= span.start && offset < span.end)
            return span.kind;
    // A byte that no span covers is a failure in itself; returning Plain only lets the test go on.
    ADD_FAILURE() << "no span holds offset " << offset;
    return TokenKind::Plain;
}

// Spans must start at 0, follow one another with no gap or overlap, each be non-empty, and end at
// the line's size; for example [0,4), [4,6), [6,9) cover a 9-byte line.
void expect_covers(const std::vector<TokenSpan>& spans, std::string_view line) {
    size_t covered = 0;
    for (const TokenSpan& span : spans) {
        EXPECT_EQ(span.start, covered);
        EXPECT_LT(span.start, span.end);
        covered = span.end;
    }
    EXPECT_EQ(covered, line.size());
}

TEST(SyntaxHighlighter, FindsKeywordsTypesAndLiteralsInCpp) {
    const SyntaxHighlighter cpp = SyntaxHighlighter::for_token_or_plain("cpp");
    ASSERT_FALSE(cpp.is_plain());
    EXPECT_EQ(cpp.name(), "C++");
    const std::string line = "    if (ready) return \"done\"; // 42";
    const std::vector<TokenSpan> spans = cpp.start().highlight_line(line);
    expect_covers(spans, line);
    EXPECT_EQ(kind_at(spans, line.find("if")), TokenKind::Keyword);
    EXPECT_EQ(kind_at(spans, line.find("return")), TokenKind::Keyword);
    EXPECT_EQ(kind_at(spans, line.find("\"done\"")), TokenKind::String);
    EXPECT_EQ(kind_at(spans, line.find("//")), TokenKind::Comment);
    EXPECT_EQ(kind_at(spans, line.find("ready")), TokenKind::Plain);

    // The leading "int" at byte 0 must read as a type and the hex literal as a number.
    const std::string declaration = "int passes = 0x2A;";
    const auto declared = cpp.start().highlight_line(declaration);
    EXPECT_EQ(kind_at(declared, 0), TokenKind::Type);
    EXPECT_EQ(kind_at(declared, declaration.find("0x2A")), TokenKind::Number);
}

TEST(SyntaxHighlighter, UnknownTokensGivePlainLines) {
    for (const char* token : {"", "no-such-language", "zzz"}) {
        const SyntaxHighlighter plain = SyntaxHighlighter::for_token_or_plain(token);
        EXPECT_TRUE(plain.is_plain()) << token;
        EXPECT_EQ(plain.name(), "");
        EXPECT_EQ(plain.start().highlight_line("int x = 1;"),
                  (std::vector<TokenSpan>{{0, 10, TokenKind::Plain}}));
        EXPECT_TRUE(plain.start().highlight_line("").empty());
    }
}

TEST(SyntaxHighlighter, FindsGrammarsByFileNameToo) {
    EXPECT_FALSE(SyntaxHighlighter::for_token_or_plain("Makefile").is_plain());
    EXPECT_FALSE(SyntaxHighlighter::for_token_or_plain("rs").is_plain());
}

TEST(SyntaxHighlighter, CarriesOpenCommentsToTheNextLine) {
    orvo_ui::SyntaxState state = SyntaxHighlighter::for_token_or_plain("cpp").start();
    (void)state.highlight_line("int a; /* opened");
    const orvo_ui::SyntaxState copy = state;
    const std::string line = "still inside */ return;";
    const auto spans = state.highlight_line(line);
    EXPECT_EQ(kind_at(spans, 0), TokenKind::Comment);
    EXPECT_EQ(kind_at(spans, line.find("return")), TokenKind::Keyword);

    // A copy keeps the state it was taken in.
    orvo_ui::SyntaxState again = copy;
    // The copy taken before the second line must give identical spans, so the state is held by
    // value and not shared with the original.
    EXPECT_EQ(again.highlight_line(line), spans);
    // A fresh state sees the same line as code.
    EXPECT_EQ(kind_at(SyntaxHighlighter::for_token_or_plain("cpp").start().highlight_line(line), 0),
              TokenKind::Plain);
}

TEST(SyntaxHighlighter, SpansAreByteOffsetsIntoUtf8) {
    const std::string line = "auto s = \"héllo😀\"; // ünï";
    const auto spans = SyntaxHighlighter::for_token_or_plain("cpp").start().highlight_line(line);
    expect_covers(spans, line);
    // find and rfind give the byte offsets of the two quotes; the multi-byte characters between
    // them push the closing quote further along.
    const size_t quote = line.find('"');
    const size_t closing = line.rfind('"');
    EXPECT_EQ(kind_at(spans, quote), TokenKind::String);
    EXPECT_EQ(kind_at(spans, closing), TokenKind::String);
    EXPECT_EQ(kind_at(spans, line.find("s =")), TokenKind::Plain);
    // The last byte is the tail of a multi-byte letter, yet it must still fall inside the comment
    // span.
    EXPECT_EQ(kind_at(spans, line.size() - 1), TokenKind::Comment);
}

} // namespace
