// The changed words of a deleted line and of the added line that took its place. Both lines are
// cut into tokens (a run of letters, digits, underscores and non-ASCII bytes, a run of blanks, or
// one punctuation byte) and compared token by token; what does not match is marked on its side.
// Lines that share too little are not marked at all: painting nearly every word of two unrelated
// lines would say nothing that the line tints do not already say.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace git_client::ui {

// Bytes [from, to) of a line.
struct ByteRange {
    size_t from = 0;
    size_t to = 0;

    bool operator==(const ByteRange&) const = default;
};

struct WordChanges {
    std::vector<ByteRange> old_line; // in order, apart from each other
    std::vector<ByteRange> new_line;

    bool operator==(const WordChanges&) const = default;
};

// Lines longer than this are not compared, which bounds the work a line in view costs.
inline constexpr size_t word_diff_max_bytes = 1024;

// The changed ranges of both lines; none on either side when the lines are equal, share less
// than a third of their non-blank bytes, or are too long or too different to compare within the
// bound. A line's CR ending is never compared or marked, and a range never splits a UTF-8
// character.
[[nodiscard]] WordChanges word_changes(std::string_view old_line, std::string_view new_line);

} // namespace git_client::ui
