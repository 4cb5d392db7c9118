// Internal to orvo_ui: caret movement units over UTF-8 text (user-perceived characters and
// words) and the cleaning of text for inputs of one line or several.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace orvo_ui::detail {

// Byte offset of the next / previous user-perceived character boundary (a letter with its
// combining marks, an emoji sequence), clamped to the text.
[[nodiscard]] size_t next_character(std::string_view text, size_t offset);
[[nodiscard]] size_t previous_character(std::string_view text, size_t offset);

// Word moves: forwards to the end of the next word, backwards to the start of the previous
// word. Words are runs of letters, digits, marks and underscores.
[[nodiscard]] size_t next_word_end(std::string_view text, size_t offset);
[[nodiscard]] size_t previous_word_start(std::string_view text, size_t offset);

// The word (or run of other characters) around an offset, as a byte range.
[[nodiscard]] std::pair<size_t, size_t> word_around(std::string_view text, size_t offset);

// Valid UTF-8 on one line: line breaks and tabs become spaces, other control characters go.
[[nodiscard]] std::string single_line_text(std::string_view text);
// The same for text of several lines: every line break (CR LF, CR, LF) becomes one LF.
[[nodiscard]] std::string multi_line_text(std::string_view text);

} // namespace orvo_ui::detail
