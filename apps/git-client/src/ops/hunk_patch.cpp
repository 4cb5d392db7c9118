/*
 * Rebuilds one file's content from its old side and a patch, taking only the changes a TakeLine
 * callback picks. apply_changes copies the old lines between hunks unchanged. For each hunk with a
 * taken change, it first checks the hunk against the file, then writes the context, taken
 * additions and untaken deletions. LineWriter joins the lines and supplies an ending where a kept
 * last line had none.
 */
#include "ops/hunk_patch.hpp"

#include <fmt/format.h>

namespace git_client {
namespace {

// The lines of `text`, each with its line feed; the last one may have none.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t feed = text.find('\n', at);
        const size_t end = feed == std::string_view::npos ? text.size() : feed + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// Where the hunk's old lines begin, 0-based: a hunk that replaces nothing inserts after its line.
size_t first_old_line(const PatchHunk& hunk) {
    // With "@@ -5,0" the insertion starts at index 5, after the fifth line; with "@@ -5,2" the old
    // lines start at index 4.
    return hunk.old_lines == 0 ? hunk.old_start : hunk.old_start - 1;
}

bool matches_old_side(const PatchHunk& hunk, const std::vector<std::string_view>& old_lines,
                      size_t first) {
    size_t at = first;
    for (const PatchLine& line : hunk.lines) {
        if (line.origin == '+')
            continue;
        if (at >= old_lines.size() || old_lines[at] != line.content)
            return false;
        ++at;
    }
    // Context and deleted lines must match the old side in turn, and their count must equal the
    // header's old_lines.
    return at - first == hunk.old_lines;
}

// The text being built, line by line.
class LineWriter {
  public:
    explicit LineWriter(size_t capacity) { text_.reserve(capacity); }

    void append(std::string_view line) {
        if (!text_.empty() && text_.back() != '\n')
            text_ += ends_with_crlf(line) || ends_with_crlf(before_last_line()) ? "\r\n" : "\n";
        text_ += line;
    }
    [[nodiscard]] std::string take() && { return std::move(text_); }

  private:
    static bool ends_with_crlf(std::string_view text) { return text.ends_with("\r\n"); }
    // Everything before the last line: its end is the line ending the file used last.
    [[nodiscard]] std::string_view before_last_line() const {
        const size_t feed = text_.rfind('\n');
        return feed == std::string::npos ? std::string_view()
                                         : std::string_view(text_).substr(0, feed + 1);
    }
    std::string text_;
};

// Only added and deleted lines are asked, as TakeLine promises; a hunk with none taken leaves its
// old lines as they were.
bool takes_any(const PatchHunk& hunk, size_t number, const TakeLine& take) {
    for (size_t l = 0; l < hunk.lines.size(); ++l)
        if (hunk.lines[l].origin != ' ' && take(number, l))
            return true;
    return false;
}

} // namespace

Result<std::string> apply_changes(std::string_view old_side, const std::vector<PatchHunk>& hunks,
                                  const TakeLine& take) {
    const std::vector<std::string_view> old_lines = lines_of(old_side);
    LineWriter result(old_side.size());
    size_t copied = 0; // old lines already in the result or replaced
    for (size_t number = 0; number < hunks.size(); ++number) {
        const PatchHunk& hunk = hunks[number];
        const size_t first = first_old_line(hunk);
        // Hunks must come in file order without overlap: a hunk starting at index 3 after copied
        // reached 5 fails.
        if (first < copied || first + hunk.old_lines > old_lines.size())
            return fail(fmt::format("hunk {} lies outside the file", number));
        for (; copied < first; ++copied)
            result.append(old_lines[copied]);
        if (!takes_any(hunk, number, take))
            continue;
        if (!matches_old_side(hunk, old_lines, first))
            return fail(fmt::format("hunk {} does not fit the file", number));
        for (size_t l = 0; l < hunk.lines.size(); ++l) {
            const PatchLine& line = hunk.lines[l];
            // Context always stays; an added line stays when taken, a deleted line stays when not
            // taken.
            const bool kept = line.origin == ' ' || (line.origin == '+') == take(number, l);
            if (kept)
                result.append(line.content);
        }
        copied = first + hunk.old_lines;
    }
    for (; copied < old_lines.size(); ++copied)
        result.append(old_lines[copied]);
    return std::move(result).take();
}

} // namespace git_client
