/*
 * Turns a selection of diff lines into a LinesTarget, grouped by hunk, and back into text. The
 * selection comes as positions in a FileDiff or as gutter numbers the user types.
 * parse_line_numbers maps items like -12 or +4..6 through GutterIndex to positions. lines_target
 * keeps only changed positions and records each relative to its hunk's start. line_numbers_text
 * writes positions back as compact runs.
 */
#include "ops/line_selection.hpp"

#include "core/text.hpp"
#include "repo/shown_hunk.hpp"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <optional>
#include <unordered_map>

namespace git_client {
namespace {

bool is_change(const DiffLine& line) {
    return line.kind == DiffLineKind::Added || line.kind == DiffLineKind::Deleted;
}

// The changed lines among `selected`, ascending, each once.
std::vector<size_t> changed_lines(const FileDiff& diff, std::vector<size_t> selected) {
    // Sorting lets unique drop duplicates; positions past the end or on context, header and marker
    // lines are then removed.
    std::ranges::sort(selected);
    const auto [first, last] = std::ranges::unique(selected);
    selected.erase(first, last);
    std::erase_if(selected,
                  [&](size_t at) { return at >= diff.lines.size() || !is_change(diff.lines[at]); });
    return selected;
}

char side_sign(const DiffLine& line) {
    return line.kind == DiffLineKind::Deleted ? '-' : '+';
}

uint32_t gutter_number(const DiffLine& line) {
    // Deleted lines are numbered on the old side, added ones on the new; a missing number counts
    // as 0.
    return line.kind == DiffLineKind::Deleted ? line.old_no.value_or(0) : line.new_no.value_or(0);
}

std::optional<uint32_t> number_of(std::string_view text) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars must consume the whole text, so "4x" fails, as does a value too large for
    // uint32_t.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The changed lines by the gutter's number, deleted and added apart.
class GutterIndex {
  public:
    explicit GutterIndex(const FileDiff& diff) {
        for (size_t at = 0; at < diff.lines.size(); ++at)
            if (is_change(diff.lines[at]))
                side(side_sign(diff.lines[at])).emplace(gutter_number(diff.lines[at]), at);
    }
    [[nodiscard]] std::optional<size_t> find(char sign, uint64_t number) const {
        const auto& lines = side(sign);
        const auto found = lines.find(number);
        return found == lines.end() ? std::nullopt : std::optional<size_t>(found->second);
    }

  private:
    std::unordered_map<uint64_t, size_t>& side(char sign) {
        return sign == '-' ? deleted_ : added_;
    }
    [[nodiscard]] const std::unordered_map<uint64_t, size_t>& side(char sign) const {
        return sign == '-' ? deleted_ : added_;
    }
    std::unordered_map<uint64_t, size_t> deleted_;
    std::unordered_map<uint64_t, size_t> added_;
};

} // namespace

Result<LinesTarget> lines_target(const FileDiff& diff, const std::vector<size_t>& selected) {
    const std::vector<size_t> changed = changed_lines(diff, selected);
    if (changed.empty())
        return fail(fmt::format("no added or deleted line of {} is selected", diff.path));
    LinesTarget target{.path = diff.path, .old_path = diff.old_path, .hunks = {}};
    for (const size_t at : changed) {
        const size_t index = diff.lines[at].hunk;
        // Consecutive changed lines of one hunk share an entry; a line of another hunk opens a new
        // one, with the hunk as shown_hunk rebuilds it.
        if (target.hunks.empty() || target.hunks.back().hunk.index != index) {
            std::optional<ShownHunk> hunk = shown_hunk(diff, index);
            if (!hunk)
                return fail(fmt::format("line {} of {} lies in no hunk", at, diff.path));
            target.hunks.push_back({.hunk = std::move(*hunk), .lines = {}});
        }
        // Positions become relative to the hunk's start: a line at 17 in a hunk starting at 12 is
        // recorded as 5.
        target.hunks.back().lines.push_back(at - diff.hunks[index].start);
    }
    return target;
}

Result<std::vector<size_t>> parse_line_numbers(const FileDiff& diff, std::string_view text) {
    const GutterIndex gutter(diff);
    std::vector<size_t> lines;
    size_t at = 0;
    // Using <= lets a trailing comma yield a final empty item, which is refused; empty text fails
    // as "no line numbers given".
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string_view item = trim(text.substr(at, comma - at));
        at = comma + 1;
        if (item.empty())
            return fail(lines.empty() && at > text.size()
                            ? std::string("no line numbers given")
                            : fmt::format("an empty item in \"{}\"", text));
        const auto malformed = [&] {
            return fail(fmt::format("\"{}\" names no lines: write -OLD or +NEW, or a range such "
                                    "as +4..6",
                                    item));
        };
        if (item.size() < 2 || (item.front() != '-' && item.front() != '+'))
            return malformed();
        const char sign = item.front();
        const std::string_view numbers = item.substr(1);
        const size_t dots = numbers.find("..");
        const auto first = number_of(trim(numbers.substr(0, dots)));
        // Without ".." the item names one number; "+4..6" gives 4 to 6, and a reversed range such
        // as +6..4 is malformed.
        const auto last =
            dots == std::string_view::npos ? first : number_of(trim(numbers.substr(dots + 2)));
        if (!first || !last || *last < *first)
            return malformed();
        // Every number in the range must be a changed line on that side, so +4..6 fails when +5 is
        // context; the 64-bit counter stops even at the largest uint32_t.
        for (uint64_t number = *first; number <= *last; ++number) {
            const auto found = gutter.find(sign, number);
            if (!found)
                return fail(fmt::format("{}{} is no {} line of {}", sign, number,
                                        sign == '-' ? "deleted" : "added", diff.path));
            lines.push_back(*found);
        }
    }
    // Items may overlap or repeat, so the positions are sorted and deduplicated.
    std::ranges::sort(lines);
    const auto [first, last] = std::ranges::unique(lines);
    lines.erase(first, last);
    return lines;
}

std::string line_numbers_text(const FileDiff& diff, const std::vector<size_t>& selected) {
    std::string text;
    const std::vector<size_t> changed = changed_lines(diff, selected);
    for (size_t run = 0; run < changed.size();) {
        const DiffLine& start = diff.lines[changed[run]];
        size_t end = run + 1;
        // A run grows while the next changed line is on the same side with the next gutter number:
        // added 4, 5, 6 then deleted 7 give "+4..6, -7".
        while (end < changed.size() && side_sign(diff.lines[changed[end]]) == side_sign(start) &&
               gutter_number(diff.lines[changed[end]]) ==
                   gutter_number(start) + static_cast<uint32_t>(end - run))
            ++end;
        if (!text.empty())
            text += ", ";
        text += fmt::format("{}{}", side_sign(start), gutter_number(start));
        if (end - run > 1)
            text += fmt::format("..{}", gutter_number(diff.lines[changed[end - 1]]));
        run = end;
    }
    return text;
}

} // namespace git_client
