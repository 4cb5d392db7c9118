/*
 * Works out the row geometry of a diff view. It pairs deleted and added runs into split rows,
 * measures lines in display columns (a tab counts four, a carriage return none, any other UTF-8
 * character one) and breaks long lines after blanks. RowMap then says which visual rows each unit
 * covers. DiffRowCache keeps these results under a DiffFingerprint of the file: follow() drops
 * every cached piece when the fingerprint changes, and row_map is rebuilt only when the layout or
 * either wrap width differs from its last call. columns() does not call follow() itself, so it
 * relies on its caller having done so.
 */
#include "ui/diff/diff_rows.hpp"

#include <algorithm>
#include <functional>

namespace git_client::ui {
namespace {

// Lines whose texts go into a fingerprint's sample.
constexpr size_t sampled_lines = 8;
// Columns of a tab, as the text renderer draws it.
constexpr uint32_t tab_columns = 4;

// A UTF-8 continuation byte has the form 10xxxxxx; masking with 0xC0 keeps the top two bits to
// test for that.
bool is_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Columns of the character starting at `at`, and the offset just after it.
std::pair<uint32_t, size_t> character_at(std::string_view text, size_t at) {
    // Precondition: at < text.size(). Continuation bytes are skipped so a multibyte character
    // counts once; a three-byte character at offset 0 yields {1, 3}.
    const char c = text[at];
    size_t next = at + 1;
    while (next < text.size() && is_continuation(text[next]))
        ++next;
    if (c == '\t')
        return {tab_columns, next};
    if (c == '\r')
        return {0, next};
    return {1, next};
}

// "\ No newline at end of file": a line of neither file, which belongs to the line before it.
bool is_end_of_file_notice(const DiffLine& line) {
    return line.kind == DiffLineKind::Context && !line.old_no && !line.new_no;
}

// A run of `kind` lines goes on over the notices that follow its lines, so that a deletion and
// an addition each without a final line feed still sit side by side.
size_t run_end(std::span<const DiffLine> lines, size_t from, DiffLineKind kind) {
    // A notice is taken only after at least one line of the run (from > start), so a run never
    // begins on one. Deleted, notice, Added ends the deletion run at 2, and the additions then
    // start at 2.
    const size_t start = from;
    while (from < lines.size() &&
           (lines[from].kind == kind || (from > start && is_end_of_file_notice(lines[from]))))
        ++from;
    return from;
}

} // namespace

DiffFingerprint DiffFingerprint::of(const FileDiff& diff) {
    // Addresses and line count are taken as they are; only the sample is computed below.
    DiffFingerprint f{&diff, diff.lines.data(), diff.lines.size(), 0};
    const std::hash<std::string_view> hash;
    // The sample starts from the path's hash and folds in the text and kind of up to eight lines
    // spread over the diff, multiplying by a fixed constant before each xor.
    uint64_t sample = hash(diff.path);
    const size_t n = diff.lines.size();
    for (size_t k = 0; n > 0 && k < sampled_lines; ++k) {
        const DiffLine& line = diff.lines[k * (n - 1) / (sampled_lines - 1)];
        sample = sample * 1099511628211ULL ^ hash(line.text);
        sample = sample * 1099511628211ULL ^ static_cast<uint64_t>(line.kind);
    }
    f.sample = sample;
    return f;
}

bool is_code(DiffLineKind kind) {
    return kind == DiffLineKind::Context || kind == DiffLineKind::Added ||
           kind == DiffLineKind::Deleted;
}

std::vector<SplitRow> pair_split_rows(std::span<const DiffLine> lines) {
    std::vector<SplitRow> rows;
    rows.reserve(lines.size());
    size_t i = 0;
    while (i < lines.size()) {
        const DiffLineKind kind = lines[i].kind;
        // Context lines and headers take one row each, showing the same index in both cells.
        if (kind != DiffLineKind::Deleted && kind != DiffLineKind::Added) {
            rows.push_back({i, i});
            ++i;
            continue;
        }
        // A run that starts with additions has no deletions, so deletions_end stays at i and every
        // addition fills a right cell only.
        const size_t deletions_end =
            kind == DiffLineKind::Deleted ? run_end(lines, i, DiffLineKind::Deleted) : i;
        // Additions join only when they follow the deletions directly: D D A at index 0 gives
        // deletions_end 2, additions_end 3 and rows {0,2}, {1,none}.
        const size_t additions_end = run_end(lines, deletions_end, DiffLineKind::Added);
        const size_t deletions = deletions_end - i;
        const size_t additions = additions_end - deletions_end;
        for (size_t k = 0; k < std::max(deletions, additions); ++k)
            rows.push_back({k < deletions ? i + k : SplitRow::none,
                            k < additions ? deletions_end + k : SplitRow::none});
        i = additions_end;
    }
    return rows;
}

// "a\tb" measures 1 + 4 + 1 = 6 columns.
uint32_t display_columns(std::string_view text) {
    uint32_t columns = 0;
    for (size_t at = 0; at < text.size();) {
        const auto [width, next] = character_at(text, at);
        columns += width;
        at = next;
    }
    return columns;
}

// The loop stops at the first character boundary where used reaches columns, so a tab can
// overshoot: in "\tx" from 0 with columns 2 it returns 1, having used 4.
size_t byte_after_columns(std::string_view text, size_t from, uint32_t columns) {
    uint32_t used = 0;
    size_t at = from;
    while (at < text.size() && used < columns) {
        const auto [width, next] = character_at(text, at);
        used += width;
        at = next;
    }
    return at;
}

size_t wrap_end(std::string_view text, size_t from, uint32_t per_row) {
    uint32_t used = 0;
    size_t at = from;
    // 0 means no blank seen yet; a real break offset is always past some blank and so at least 1.
    size_t after_blank = 0;
    while (at < text.size() && used < per_row) {
        const auto [width, next] = character_at(text, at);
        used += width;
        if (text[at] == ' ' || text[at] == '\t')
            after_blank = next;
        at = next;
    }
    // "ab cd ef" at per_row 4: from 0 the limit lands on 'd', so the row ends after the blank at
    // 3; from 3 it ends at 6; from 6 the text ends at 8. That makes three rows.
    if (at >= text.size() || after_blank == 0)
        return at;
    // A blank right after the limit stays on this row, so the next one starts with a word.
    return text[at] == ' ' || text[at] == '\t' ? character_at(text, at).second : after_blank;
}

uint64_t wrapped_rows(std::string_view text, uint32_t columns, uint32_t per_row) {
    // A line whose precomputed columns fit takes one row without a scan, and so does any header
    // line, since its columns are 0. Otherwise rows are counted by stepping wrap_end from byte 0,
    // and each step moves at least one character because per_row > 0.
    if (per_row == 0 || columns <= per_row)
        return 1;
    uint64_t rows = 0;
    for (size_t at = 0; at < text.size(); at = wrap_end(text, at, per_row))
        ++rows;
    return std::max<uint64_t>(rows, 1);
}

// starts_[i] is unit i's first row, and a zero height still takes one row: heights {2, 0, 3} give
// starts {0, 2, 3, 6}.
RowMap::RowMap(std::span<const uint64_t> heights) : units_(heights.size()) {
    starts_.reserve(heights.size() + 1);
    uint64_t row = 0;
    for (const uint64_t height : heights) {
        starts_.push_back(row);
        row += std::max<uint64_t>(height, 1);
    }
    starts_.push_back(row);
}

uint64_t RowMap::rows() const {
    // Without starts_, every unit is one row, so unit and row numbers coincide.
    return starts_.empty() ? units_ : starts_.back();
}

uint64_t RowMap::first_row(size_t unit) const {
    return starts_.empty() ? unit : starts_[unit];
}

uint64_t RowMap::rows_of(size_t unit) const {
    return starts_.empty() ? 1 : starts_[unit + 1] - starts_[unit];
}

size_t RowMap::unit_at(uint64_t row) const {
    if (row >= rows())
        return units_;
    if (starts_.empty())
        return static_cast<size_t>(row);
    // upper_bound finds the first start past row, and the unit before it covers the row: with
    // starts {0, 2, 3, 6}, row 2 lands on index 2 (start 3), giving unit 1.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), row);
    return static_cast<size_t>(after - starts_.begin()) - 1;
}

void DiffRowCache::follow(const FileDiff& diff) {
    const DiffFingerprint current = DiffFingerprint::of(diff);
    // Any change replaces the whole cache, map_key_ included, so the next row_map rebuilds.
    if (current == file_)
        return;
    *this = DiffRowCache();
    file_ = current;
}

uint32_t DiffRowCache::largest_line_number(const FileDiff& diff) {
    follow(diff);
    if (!largest_) {
        // A diff with no numbered lines answers 0.
        uint32_t largest = 0;
        for (const DiffLine& line : diff.lines)
            largest = std::max({largest, line.old_no.value_or(0), line.new_no.value_or(0)});
        largest_ = largest;
    }
    return *largest_;
}

const std::vector<SplitRow>& DiffRowCache::split_rows(const FileDiff& diff) {
    follow(diff);
    if (!split_)
        split_ = pair_split_rows(diff.lines);
    return *split_;
}

const std::vector<uint32_t>& DiffRowCache::columns(const FileDiff& diff) {
    // Header lines get 0 columns, which keeps them at one row in wrapped_rows.
    if (!columns_) {
        std::vector<uint32_t> columns;
        columns.reserve(diff.lines.size());
        for (const DiffLine& line : diff.lines)
            columns.push_back(is_code(line.kind) ? display_columns(line.text) : 0);
        columns_ = std::move(columns);
    }
    return *columns_;
}

const RowMap& DiffRowCache::row_map(const FileDiff& diff, DiffLayout layout, WrapWidths wrap) {
    follow(diff);
    const MapKey key{layout, wrap};
    // The stored map stays valid while follow() kept the file and both the layout and the wrap
    // widths match.
    if (map_key_ == key)
        return map_;
    // In unified layout only wrap.left is read.
    const bool wraps = wrap.left != 0 || wrap.right != 0;
    if (layout == DiffLayout::Unified) {
        if (!wraps) {
            map_ = RowMap(diff.lines.size());
        } else {
            const std::vector<uint32_t>& cols = columns(diff);
            std::vector<uint64_t> heights(cols.size());
            for (size_t i = 0; i < cols.size(); ++i)
                heights[i] = wrapped_rows(diff.lines[i].text, cols[i], wrap.left);
            map_ = RowMap(heights);
        }
    } else {
        const std::vector<SplitRow>& rows = split_rows(diff);
        if (!wraps) {
            map_ = RowMap(rows.size());
        } else {
            const std::vector<uint32_t>& cols = columns(diff);
            // An empty cell counts one row, and a split row is as tall as its taller side.
            const auto side = [&](size_t line, uint32_t per_row) {
                return line == SplitRow::none
                           ? 1
                           : wrapped_rows(diff.lines[line].text, cols[line], per_row);
            };
            std::vector<uint64_t> heights(rows.size());
            for (size_t j = 0; j < rows.size(); ++j)
                heights[j] =
                    std::max(side(rows[j].left, wrap.left), side(rows[j].right, wrap.right));
            map_ = RowMap(heights);
        }
    }
    map_key_ = key;
    return map_;
}

} // namespace git_client::ui
