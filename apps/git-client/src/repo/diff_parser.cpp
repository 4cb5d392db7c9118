/*
 * Splits the unified diff text of one file into a FileDiff: a flat list of lines, each marked as
 * file header, hunk header, added, deleted or context, plus hunks that index into that list.
 * parse() walks the text once. header_kind() picks out file header lines, with the in-hunk state
 * deciding how "--- " and "+++ " read, and read_hunk_header() supplies the ranges that seed the
 * old and new line counters. Each hunk spans from its header line to the next hunk header, section
 * line or end of text. added_count() and deleted_count() tally the parsed lines by kind.
 */
#include "repo/diff_parser.hpp"

#include "core/text.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace git_client {
namespace {

// A line shorter than the prefix never matches, which also keeps memcmp within the line's bytes.
bool starts_with(std::string_view line, std::string_view prefix) {
    return line.size() >= prefix.size() &&
           std::memcmp(line.data(), prefix.data(), prefix.size()) == 0;
}

// The six characters isspace accepts in the C locale, so tab-separated ranges split like
// space-separated ones.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The number before the first ',' of `rest`; 0 when that is not an unsigned 32-bit number.
uint32_t range_start(std::string_view rest) {
    const size_t comma = rest.find(',');
    if (comma != std::string_view::npos)
        rest = rest.substr(0, comma);
    uint32_t value = 0;
    const char* first = rest.data();
    const char* last = first + rest.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // ptr != last rejects trailing text such as "12x"; an out-of-range value such as "4294967296"
    // makes from_chars fail and also yields 0.
    if (ec != std::errc() || ptr != last || rest.empty())
        return 0;
    return value;
}

// A line of one of the file-header kinds (step 2 of the parse), or not. A section header ("diff ")
// starts the next file's section, which a type change prints under the same path.
enum class Header : uint8_t { None, Plain, Section, NewFile, DeletedFile, Binary };

// Step 2's prefixes, with the mend: inside a hunk, "--- " and "+++ " are a deleted line whose text
// begins "-- " and an added line whose text begins "++ ", not file headers.
Header header_kind(std::string_view line, bool in_hunk) {
    // The first character narrows each line to a few prefix tests. front() needs a non-empty line,
    // which parse() guarantees by handling empty lines before calling this.
    switch (line.front()) {
    case 'd':
        if (starts_with(line, "diff "))
            return Header::Section;
        if (starts_with(line, "deleted file"))
            return Header::DeletedFile;
        return starts_with(line, "dissimilarity ") ? Header::Plain : Header::None;
    case 'i':
        return starts_with(line, "index ") ? Header::Plain : Header::None;
    case '-':
        // Outside a hunk these are the "--- a/..." and "+++ b/..." lines, "/dev/null" included.
        return !in_hunk && starts_with(line, "--- ") ? Header::Plain : Header::None;
    case '+':
        return !in_hunk && starts_with(line, "+++ ") ? Header::Plain : Header::None;
    case 'n':
        if (starts_with(line, "new file"))
            return Header::NewFile;
        return starts_with(line, "new mode ") ? Header::Plain : Header::None;
    case 'o':
        return starts_with(line, "old mode ") ? Header::Plain : Header::None;
    case 'c':
        return starts_with(line, "copy ") ? Header::Plain : Header::None;
    case 'r':
        return starts_with(line, "rename ") ? Header::Plain : Header::None;
    case 's':
        return starts_with(line, "similarity ") ? Header::Plain : Header::None;
    // parse() turns this kind into is_binary.
    case 'B':
        return starts_with(line, "Binary ") ? Header::Binary : Header::None;
    default:
        return Header::None;
    }
}

// Ranges and heading of a hunk header line (which begins with "@@").
DiffHunk read_hunk_header(std::string_view line) {
    DiffHunk hunk;
    // Searching from index 2 skips the opening "@@", so close is the closing marker, or npos when
    // the header has none.
    const size_t close = line.find("@@", 2);
    uint32_t old_start = 1;
    uint32_t new_start = 1;
    // Only an exact "@@ " opening is read for ranges; any other opening, such as "@@@", keeps both
    // starts at 1.
    if (starts_with(line, "@@ ")) {
        // White-space-separated tokens between the opening and the closing "@@".
        std::string_view ranges =
            line.substr(2, close == std::string_view::npos ? std::string_view::npos : close - 2);
        uint32_t old_value = 0;
        uint32_t new_value = 0;
        size_t at = 0;
        // For "@@ -48,6 +50,12 @@ class Scene {" the span is " -48,6 +50,12 ", the tokens give 48
        // and 50, and the heading becomes "class Scene {". A second token with the same sign
        // overwrites the first.
        while (at < ranges.size()) {
            while (at < ranges.size() && is_space(ranges[at]))
                ++at;
            size_t stop = at;
            while (stop < ranges.size() && !is_space(ranges[stop]))
                ++stop;
            if (stop > at) {
                const std::string_view token = ranges.substr(at, stop - at);
                if (token.front() == '-')
                    old_value = range_start(token.substr(1));
                else if (token.front() == '+')
                    new_value = range_start(token.substr(1));
            }
            at = stop;
        }
        // A start of 0 (the "-0,0" of a new file, the "+0,0" of a deleted one) or an unreadable
        // one becomes 1, so numbering never starts at 0.
        old_start = std::max<uint32_t>(old_value, 1);
        new_start = std::max<uint32_t>(new_value, 1);
    }
    hunk.old_start = old_start;
    hunk.new_start = new_start;
    // The line split at "@@" into at most three pieces; the third one, trimmed, is the heading.
    if (close != std::string_view::npos)
        hunk.heading = std::string(trim(line.substr(close + 2)));
    return hunk;
}

// memchr jumps from feed to feed; the count sizes the reserve in parse().
size_t count_line_feeds(std::string_view text) {
    size_t count = 0;
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end) {
        const void* found = std::memchr(at, '\n', static_cast<size_t>(end - at));
        if (!found)
            break;
        ++count;
        at = static_cast<const char*>(found) + 1;
    }
    return count;
}

uint32_t count_kind(const FileDiff& diff, DiffLineKind kind) {
    uint64_t count = 0;
    for (const DiffLine& line : diff.lines)
        count += line.kind == kind ? 1 : 0;
    // Tallied in 64 bits and clamped, so a count above 4294967295 reports the maximum instead of
    // wrapping.
    return static_cast<uint32_t>(std::min<uint64_t>(count, std::numeric_limits<uint32_t>::max()));
}

} // namespace

// "src/render/Scene.CPP" gives "cpp"; "Makefile" and ".gitignore" (dot at index 0) come back whole
// with their case kept; "notes." gives an empty key.
std::string language_of(std::string_view path) {
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::string(name);
    std::string key(name.substr(dot + 1));
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

FileDiff parse(std::string_view path, std::string_view language, std::string_view text) {
    FileDiff diff;
    diff.path = std::string(path);
    diff.language = std::string(language);
    if (text.empty())
        return diff;
    // Each text line yields at most one DiffLine, so the feeds plus one for an unterminated last
    // line bound the count and the vector does not reallocate.
    diff.lines.reserve(count_line_feeds(text) + 1);

    std::vector<DiffLine>& lines = diff.lines;
    std::vector<DiffHunk>& hunks = diff.hunks;
    bool in_hunk = false;
    uint32_t old_counter = 0;
    uint32_t new_counter = 0;
    // Stays 0 until the first hunk header, so file header lines before it also carry hunk 0.
    uint64_t current_hunk = 0;

    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        const char* feed =
            static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        size_t length = feed ? static_cast<size_t>(feed - at) : static_cast<size_t>(end - at);
        // The carriage return before a feed is dropped so CRLF text parses like LF text.
        if (feed && length > 0 && at[length - 1] == '\r')
            --length;
        const std::string_view line(at, length);
        at = feed ? feed + 1 : end;

        if (line.empty()) {
            // An empty line matches no prefix: dropped outside a hunk, context inside one.
            if (!in_hunk)
                continue;
            DiffLine& out = lines.emplace_back();
            // An empty line advances both counters like a space-prefixed context line and keeps
            // empty text.
            out.old_no = old_counter++;
            out.new_no = new_counter++;
            out.hunk = current_hunk;
            out.kind = DiffLineKind::Context;
            continue;
        }

        // 1. Hunk header.
        if (line.size() >= 2 && line[0] == '@' && line[1] == '@') {
            // The previous hunk ends before this header line, which belongs to the new hunk.
            if (in_hunk)
                hunks.back().end = lines.size();
            DiffHunk hunk = read_hunk_header(line);
            // start is the index of the header line, so each hunk's range includes its header; end
            // is set only when the hunk closes.
            hunk.start = hunk.end = lines.size();
            // Counters restart from the header: with "-12,9 +12,11" three context lines take 12 to
            // 14 on both sides, a deleted line then takes old 15, and an added line takes new 15.
            old_counter = hunk.old_start;
            new_counter = hunk.new_start;
            hunks.push_back(std::move(hunk));
            current_hunk = hunks.size() - 1;
            DiffLine& out = lines.emplace_back();
            out.text.assign(line);
            out.hunk = current_hunk;
            out.kind = DiffLineKind::HunkHeader;
            in_hunk = true;
            continue;
        }

        // 2. File header lines.
        const Header header = header_kind(line, in_hunk);
        if (header != Header::None) {
            if (header == Header::NewFile)
                diff.is_new = true;
            else if (header == Header::DeletedFile)
                diff.is_deleted = true;
            else if (header == Header::Binary)
                diff.is_binary = true;
            // Only a section line closes the hunk, so the next file's "--- " and "+++ " lines read
            // as headers again. Any other header kind found inside a hunk is stored as a file
            // header while the hunk stays open.
            if (header == Header::Section && in_hunk) {
                hunks.back().end = lines.size();
                in_hunk = false;
            }
            DiffLine& out = lines.emplace_back();
            out.text.assign(line);
            out.hunk = current_hunk;
            out.kind = DiffLineKind::FileHeader;
            continue;
        }

        // 3. Nothing before the first hunk but file headers is kept.
        if (!in_hunk)
            continue;

        // 4. Lines of a hunk, by their first character.
        DiffLine& out = lines.emplace_back();
        out.hunk = current_hunk;
        switch (line.front()) {
        // The note takes no numbers, so neither counter moves for it.
        case '\\':
            // "\ No newline at end of file" describes the line before it and is no line of
            // either file.
            out.text.assign(line);
            out.kind = DiffLineKind::Context;
            break;
        case '-':
            out.text.assign(line.substr(1));
            out.old_no = old_counter++;
            out.kind = DiffLineKind::Deleted;
            break;
        case '+':
            out.text.assign(line.substr(1));
            out.new_no = new_counter++;
            out.kind = DiffLineKind::Added;
            break;
        case ' ':
            out.text.assign(line.substr(1));
            out.old_no = old_counter++;
            out.new_no = new_counter++;
            out.kind = DiffLineKind::Context;
            break;
        // A non-empty line with an unknown first character is kept whole as context and numbered
        // on both sides.
        default:
            out.text.assign(line);
            out.old_no = old_counter++;
            out.new_no = new_counter++;
            out.kind = DiffLineKind::Context;
            break;
        }
    }
    // A hunk still open at the end of the text ends after the last line.
    if (in_hunk)
        hunks.back().end = lines.size();
    return diff;
}

// The language key comes from the path, so a caller needs only the path and the text.
FileDiff file_diff(std::string_view path, std::string_view text) {
    return parse(path, language_of(path), text);
}

// Only lines parsed as Added count; hunk headers, file headers and "\" notes never do.
uint32_t added_count(const FileDiff& diff) {
    return count_kind(diff, DiffLineKind::Added);
}

// Only lines with a "-" prefix inside a hunk are Deleted, so a "--- " file header outside a hunk
// is not counted.
uint32_t deleted_count(const FileDiff& diff) {
    return count_kind(diff, DiffLineKind::Deleted);
}

} // namespace git_client
