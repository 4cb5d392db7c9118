/*
 * Turns an identifier into a sentence-style label in two passes. words_of cuts it into views at
 * separators and at the word starts that starts_word finds. humanize_identifier then joins those
 * words with single blanks, lowercasing all but acronyms and capitalising the label's first
 * character.
 */
#include "orvo_actions/humanize.hpp"

#include <algorithm>
#include <vector>

namespace orvo_actions {
namespace {

bool is_upper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool is_lower_or_digit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
bool is_separator(char c) {
    return c == '_' || c == '-' || c == '.' || c == ' ';
}
char to_lower(char c) {
    return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
char to_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A capital starts a word after a small letter or digit ("setDiff"), and the last capital of a
// run starts one when a small letter follows ("HTTPServer").
bool starts_word(std::string_view text, size_t at) {
    if (at == 0 || !is_upper(text[at]))
        return false;
    const char before = text[at - 1];
    // "setDiff": at 3 the 'D' follows 't', so "set" and "Diff" split.
    if (is_lower_or_digit(before))
        return true;
    const bool small_follows = at + 1 < text.size() && is_lower_or_digit(text[at + 1]);
    // "HTTPServer": at 4 'S' follows 'P' and precedes 'e', so it starts "Server"; at 1 'T' is
    // followed by 'T', so "HTTP" stays whole.
    return is_upper(before) && small_follows;
}

// close skips empty spans, so runs of separators or separators at either end give no empty words:
// "__a-b" yields "a" and "b".
std::vector<std::string_view> words_of(std::string_view identifier) {
    std::vector<std::string_view> words;
    size_t start = 0;
    const auto close = [&](size_t end) {
        if (end > start)
            words.push_back(identifier.substr(start, end - start));
    };
    for (size_t at = 0; at < identifier.size(); ++at) {
        if (is_separator(identifier[at])) {
            close(at);
            start = at + 1;
        } else if (starts_word(identifier, at)) {
            close(at);
            start = at;
        }
    }
    close(identifier.size());
    return words;
}

// Digits count as capitals here, so "HTTP" and "V2" keep their case. A lone capital such as the
// "X" of "setX" is lowercased, giving "Set x".
bool is_acronym(std::string_view word) {
    return word.size() > 1 &&
           std::none_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

} // namespace

std::string humanize_identifier(std::string_view identifier) {
    std::string label;
    for (std::string_view word : words_of(identifier)) {
        if (!label.empty())
            label += ' ';
        const size_t first = label.size();
        if (is_acronym(word))
            label += word;
        else
            std::transform(word.begin(), word.end(), std::back_inserter(label), to_lower);
        // Only the label's first character is raised. It is already upper for an acronym and is
        // left alone when it is a digit.
        if (first == 0)
            label[0] = to_upper(label[0]);
    }
    return label;
}

} // namespace orvo_actions
