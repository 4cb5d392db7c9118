#include "ui/diff/word_diff.hpp"

#include <algorithm>
#include <cstdint>

namespace git_client::ui {
namespace {

// The token table of the compared middles stays under this many cells (128 KiB).
constexpr size_t max_table_cells = 256 * 256;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Bytes of a UTF-8 character beyond ASCII count as word bytes, so that a token never ends
// inside one.
bool is_word(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || byte == '_' || (byte >= '0' && byte <= '9') ||
           (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

std::vector<ByteRange> tokens_of(std::string_view line) {
    std::vector<ByteRange> tokens;
    size_t at = 0;
    while (at < line.size()) {
        size_t end = at + 1;
        const auto run_class = is_word(line[at])    ? is_word
                               : is_blank(line[at]) ? is_blank
                                                    : nullptr;
        if (run_class)
            while (end < line.size() && run_class(line[end]))
                ++end;
        tokens.push_back({at, end});
        at = end;
    }
    return tokens;
}

size_t non_blank_bytes(std::string_view text) {
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !is_blank(c); }));
}

// One line under comparison: its text (without a CR ending), its tokens, and which of them
// match a token of the other line.
struct Side {
    std::string_view text;
    std::vector<ByteRange> tokens;
    std::vector<bool> matched;

    explicit Side(std::string_view line)
        : text(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line),
          tokens(tokens_of(text)), matched(tokens.size(), false) {}

    [[nodiscard]] std::string_view token(size_t i) const {
        return text.substr(tokens[i].from, tokens[i].to - tokens[i].from);
    }
};

// Marks the tokens of the longest common subsequence of old[ob, oe) and new[nb, ne); false when
// the table it takes would exceed the bound.
bool match_middles(Side& old_side, Side& new_side, size_t ob, size_t oe, size_t nb, size_t ne) {
    const size_t rows = oe - ob + 1;
    const size_t cols = ne - nb + 1;
    if (rows * cols > max_table_cells)
        return false;
    // common[i][j]: length of the longest common subsequence of old[ob+i, oe) and new[nb+j, ne).
    std::vector<uint16_t> common(rows * cols, 0);
    const auto at = [&](size_t i, size_t j) -> uint16_t& { return common[i * cols + j]; };
    for (size_t i = rows - 1; i-- > 0;)
        for (size_t j = cols - 1; j-- > 0;)
            at(i, j) = old_side.token(ob + i) == new_side.token(nb + j)
                           ? static_cast<uint16_t>(at(i + 1, j + 1) + 1)
                           : std::max(at(i + 1, j), at(i, j + 1));
    size_t i = 0;
    size_t j = 0;
    while (i + 1 < rows && j + 1 < cols) {
        if (old_side.token(ob + i) == new_side.token(nb + j)) {
            old_side.matched[ob + i++] = true;
            new_side.matched[nb + j++] = true;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return true;
}

// Non-blank bytes of the matched tokens.
size_t unchanged_bytes(const Side& side) {
    size_t bytes = 0;
    for (size_t i = 0; i < side.tokens.size(); ++i)
        if (side.matched[i])
            bytes += non_blank_bytes(side.token(i));
    return bytes;
}

// The unmatched tokens as ranges; ranges apart by blanks alone are one change to the reader.
std::vector<ByteRange> changed_ranges(const Side& side) {
    std::vector<ByteRange> ranges;
    for (size_t i = 0; i < side.tokens.size(); ++i) {
        if (side.matched[i])
            continue;
        const ByteRange token = side.tokens[i];
        const bool joins =
            !ranges.empty() &&
            non_blank_bytes(side.text.substr(ranges.back().to, token.from - ranges.back().to)) == 0;
        if (joins)
            ranges.back().to = token.to;
        else
            ranges.push_back(token);
    }
    return ranges;
}

} // namespace

WordChanges word_changes(std::string_view old_line, std::string_view new_line) {
    if (old_line.size() > word_diff_max_bytes || new_line.size() > word_diff_max_bytes)
        return {};
    Side old_side(old_line);
    Side new_side(new_line);
    if (old_side.text == new_side.text)
        return {};

    size_t ob = 0;
    size_t nb = 0;
    size_t oe = old_side.tokens.size();
    size_t ne = new_side.tokens.size();
    while (ob < oe && nb < ne && old_side.token(ob) == new_side.token(nb)) {
        old_side.matched[ob++] = true;
        new_side.matched[nb++] = true;
    }
    while (ob < oe && nb < ne && old_side.token(oe - 1) == new_side.token(ne - 1)) {
        old_side.matched[--oe] = true;
        new_side.matched[--ne] = true;
    }
    if (!match_middles(old_side, new_side, ob, oe, nb, ne))
        return {};

    // Blank bytes do not count: shared indentation does not make two lines alike.
    const size_t unchanged = unchanged_bytes(old_side);
    if (6 * unchanged < non_blank_bytes(old_side.text) + non_blank_bytes(new_side.text))
        return {};
    return {changed_ranges(old_side), changed_ranges(new_side)};
}

} // namespace git_client::ui
