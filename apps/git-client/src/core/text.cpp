/*
 * Validates, repairs and shortens UTF-8 text through one byte-level decoder, and adds small ASCII
 * helpers for trimming, case-insensitive search and short ids.
 */
#include "core/text.hpp"

#include <algorithm>
#include <cstdint>

namespace git_client {
namespace {

// Length of the longest valid prefix of a UTF-8 sequence starting at `at`, or 0 when the byte
// there cannot start one. `valid` tells whether that prefix is a complete character.
struct Sequence {
    size_t length;
    bool valid;
};

// Follows the well-formed UTF-8 table. The lead byte sets how many continuation bytes follow, and
// for E0, ED, F0 and F4 it narrows the first one's range, which excludes overlong forms,
// surrogates and code points above U+10FFFF.
Sequence decode_at(std::string_view s, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t lead = byte(at);
    if (lead < 0x80)
        return {1, true};
    size_t need;
    uint8_t lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        if (lead == 0xE0)
            lo = 0xA0;
        if (lead == 0xED)
            hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        if (lead == 0xF0)
            lo = 0x90;
        if (lead == 0xF4)
            hi = 0x8F;
    } else {
        // C0, C1, F5 to FF and stray continuation bytes cannot start a character, so each counts
        // as one invalid byte.
        return {1, false};
    }
    size_t i = 1;
    for (; i <= need; ++i) {
        // A sequence cut off by the end of the text is invalid, with the bytes seen so far as its
        // length; e.g. E2 82 at the end gives length 2.
        if (at + i >= s.size())
            return {i, false};
        const uint8_t b = byte(at + i);
        const uint8_t min = i == 1 ? lo : 0x80;
        const uint8_t max = i == 1 ? hi : 0xBF;
        // The bad byte is not counted, so the caller resumes at it and it may start the next
        // sequence.
        if (b < min || b > max)
            return {i, false};
    }
    return {i, true};
}

} // namespace

bool is_valid_utf8(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const Sequence seq = decode_at(bytes, at);
        if (!seq.valid)
            return false;
        at += seq.length;
    }
    return true;
}

std::string to_utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        const Sequence seq = decode_at(bytes, at);
        // Each invalid prefix becomes one replacement character, however many bytes it spans.
        if (seq.valid)
            out.append(bytes.substr(at, seq.length));
        else
            out += "\xEF\xBF\xBD";
        at += seq.length;
    }
    return out;
}

std::string_view trim(std::string_view text) {
    constexpr std::string_view space = " \t\n\r\f\v";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

bool contains_ignoring_case(std::string_view text, std::string_view part) {
    const auto fold = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    // The empty-part test is needed for an empty text, where the found position equals the end.
    return std::ranges::search(text, part, {}, fold, fold).begin() != text.end() || part.empty();
}

std::string_view without_last_character(std::string_view text) {
    if (text.empty())
        return text;
    // Continuation bytes (10xxxxxx) belong to the character that starts before them.
    size_t start = text.size() - 1;
    // Steps back over at most three continuation bytes, the most one character carries.
    while (start > 0 && text.size() - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    const Sequence last = decode_at(text, start);
    // Drops the whole character only when its valid sequence runs exactly to the end; a trailing
    // broken E2 82 loses only the 82.
    const bool whole = last.valid && last.length == text.size() - start;
    return text.substr(0, whole ? start : text.size() - 1);
}

std::string short_id(std::string_view hex) {
    return std::string(hex.substr(0, 7));
}

} // namespace git_client
