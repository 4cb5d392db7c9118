// Splits lines of source text into token spans by language, over the compiled-in grammars of
// the highlighting library. Callers highlight visible lines only and cache the results per file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvo_ui {

// The numeric values are stable codes that callers may store or pass through; callers colour
// each kind themselves.
enum class TokenKind : uint8_t {
    Keyword = 0,      // keywords and control flow
    Type = 1,         // data types, built-in classes, well-known library names
    Function = 2,     // function names
    Number = 3,       // decimal, other bases, floating point
    String = 4,       // string literals, verbatim strings
    Character = 5,    // character literals, escapes, special strings such as regular expressions
    Comment = 6,      // comments, documentation and their annotations
    Variable = 7,     // variables where the language marks them
    Operator = 8,     // operators
    Preprocessor = 9, // preprocessor lines, imports, attributes
    Error = 10,       // syntax errors, warnings and alerts such as TODO
    Constant = 11,    // language constants such as true and nullptr
    Plain = 12,       // everything else
};

// Byte offsets into the UTF-8 line, end exclusive.
struct TokenSpan {
    size_t start = 0;
    size_t end = 0;
    TokenKind kind = TokenKind::Plain;
    bool operator==(const TokenSpan&) const = default;
};

// The state of a highlighter between lines: each line is highlighted in the state the previous
// line left behind (open comments, strings, nested languages). Copies are independent.
class SyntaxState {
  public:
    SyntaxState(const SyntaxState&);
    SyntaxState& operator=(const SyntaxState&);
    SyntaxState(SyntaxState&&) noexcept;
    SyntaxState& operator=(SyntaxState&&) noexcept;
    ~SyntaxState();

    // Spans covering the whole line in order, adjacent spans of one kind merged; none for an
    // empty line. Advances the state to the next line.
    [[nodiscard]] std::vector<TokenSpan> highlight_line(std::string_view line);

  private:
    struct Impl;
    explicit SyntaxState(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;

    friend class SyntaxHighlighter;
};

class SyntaxHighlighter {
  public:
    // The grammar for a language token: a file extension without the dot ("cpp", "rs"), a file
    // name ("Makefile", "CMakeLists.txt") or a grammar name ("C++"). Anything unknown gives the
    // plain highlighter, which marks every line as one Plain span.
    [[nodiscard]] static SyntaxHighlighter for_token_or_plain(std::string_view token);

    [[nodiscard]] bool is_plain() const;
    // Name of the grammar ("C++"); empty for the plain highlighter.
    [[nodiscard]] std::string name() const;

    // The state for the first line of a text.
    [[nodiscard]] SyntaxState start() const;

  private:
    struct Impl;
    explicit SyntaxHighlighter(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<const Impl> impl_;

    friend class SyntaxState;
};

} // namespace orvo_ui
