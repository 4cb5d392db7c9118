// The rows of the diff view: which diff lines sit side by side in split layout, how many visual
// rows each takes when long lines wrap, and which row is where. Computed once per file (and per
// wrap width) and kept, so a frame only touches the rows it shows.
#pragma once

#include "repo/model.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace git_client::ui {

// Tells diffs of the current diff table apart without comparing their lines: the addresses of
// the diff and its line buffer, its size and a hash of a few of its texts. A reload builds the
// new table while the old one is still alive, so a new diff never reuses the buffers of the diff
// it replaces; the sampled texts guard against older ones.
struct DiffFingerprint {
    const FileDiff* diff = nullptr;
    const DiffLine* lines = nullptr;
    size_t count = 0;
    uint64_t sample = 0;

    [[nodiscard]] static DiffFingerprint of(const FileDiff& diff);
    bool operator==(const DiffFingerprint&) const = default;
};

// Context, added and deleted lines carry code; hunk headers and file headers do not.
[[nodiscard]] bool is_code(DiffLineKind kind);

// One row of the split layout: the line shown in the left (old) and right (new) cell.
struct SplitRow {
    static constexpr size_t none = SIZE_MAX;
    size_t left = none;
    size_t right = none;

    bool operator==(const SplitRow&) const = default;
};

// A run of deletions directly followed by a run of additions shares max(d, a) rows, deletion k
// beside addition k; additions without deletions before them fill right cells only; every other
// line shows on both sides.
[[nodiscard]] std::vector<SplitRow> pair_split_rows(std::span<const DiffLine> lines);

// Columns a line takes in the code face: one per character, four per tab (as it is drawn).
[[nodiscard]] uint32_t display_columns(std::string_view text);
// The byte offset reached after `columns` columns from `from` (or the end of the text).
[[nodiscard]] size_t byte_after_columns(std::string_view text, size_t from, uint32_t columns);

// Where the wrapped row that starts at byte `from` ends: after at most `per_row` columns, just
// after the last blank among them when the line goes on past them (so words stay whole), or at
// the column limit when there is no blank to break at. A blank just past the limit is taken
// along, so that no row starts with one.
[[nodiscard]] size_t wrap_end(std::string_view text, size_t from, uint32_t per_row);
// Visual rows taken by a line of `columns` columns wrapped at `per_row` (0: not wrapped).
[[nodiscard]] uint64_t wrapped_rows(std::string_view text, uint32_t columns, uint32_t per_row);

// Where each unit (a diff line in unified layout, a split row in split layout) starts among the
// visual rows.
class RowMap {
  public:
    RowMap() = default;
    // Every unit takes one row.
    explicit RowMap(size_t units) : units_(units) {}
    // Unit i takes heights[i] rows (at least one).
    explicit RowMap(std::span<const uint64_t> heights);

    [[nodiscard]] size_t units() const { return units_; }
    [[nodiscard]] uint64_t rows() const;
    [[nodiscard]] uint64_t first_row(size_t unit) const;
    [[nodiscard]] uint64_t rows_of(size_t unit) const;
    // The unit that covers a row; units() past the end.
    [[nodiscard]] size_t unit_at(uint64_t row) const;

  private:
    size_t units_ = 0;
    // Empty when every unit takes one row; otherwise units_ + 1 entries, the last one the total.
    std::vector<uint64_t> starts_;
};

// Columns of code per visual row in each cell; 0 where lines are not wrapped.
struct WrapWidths {
    uint32_t left = 0; // unified layout's code column, or split layout's old side
    uint32_t right = 0;

    bool operator==(const WrapWidths&) const = default;
};

// The row layout of the diff on screen, rebuilt when the file, layout or wrap width changes.
class DiffRowCache {
  public:
    [[nodiscard]] uint32_t largest_line_number(const FileDiff& diff);
    [[nodiscard]] const std::vector<SplitRow>& split_rows(const FileDiff& diff);
    [[nodiscard]] const RowMap& row_map(const FileDiff& diff, DiffLayout layout, WrapWidths wrap);

  private:
    void follow(const FileDiff& diff);
    [[nodiscard]] const std::vector<uint32_t>& columns(const FileDiff& diff);

    struct MapKey {
        DiffLayout layout = DiffLayout::Unified;
        WrapWidths wrap;
        bool operator==(const MapKey&) const = default;
    };

    DiffFingerprint file_;
    std::optional<uint32_t> largest_;
    std::optional<std::vector<SplitRow>> split_;
    std::optional<std::vector<uint32_t>> columns_;
    std::optional<MapKey> map_key_;
    RowMap map_;
};

} // namespace git_client::ui
