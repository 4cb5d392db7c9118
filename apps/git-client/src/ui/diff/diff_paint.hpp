// The diff body's painters: what one frame of rows needs, and the pieces that the unified and
// split layouts share (backgrounds, line numbers, code text that wraps or stops at its cell).
#pragma once

#include "repo/model.hpp"
#include "ui/changes/changes_memory.hpp"
#include "ui/diff/diff_layout.hpp"
#include "ui/diff/line_selection.hpp"
#include "ui/diff/syntax_cache.hpp"
#include "ui/diff/word_change_cache.hpp"
#include "ui/frame/paint_context.hpp"

#include <optional>
#include <vector>

namespace git_client::ui {

struct DiffPaint {
    const PaintContext& paint;
    const FileDiff& diff;
    const DiffMetrics& m;
    const RowMap& map;
    orvo_ui::Rect body;
    double scroll = 0;
    // Syntax colours of the lines in view; nothing while highlighting is off.
    std::optional<SyntaxCache::Lines> highlight;
    bool show_whitespace = false;
    bool wrap = false;
    // Changed words of the paired lines in view.
    WordChangeCache::Lines words;
    // The units whose added and deleted lines are chosen for a move of lines.
    std::optional<SelectedUnits> chosen;

    // The rows of one unit (a line, or a split row) across the body.
    [[nodiscard]] orvo_ui::Rect unit_rect(size_t unit) const;
};

// The state the hunk buttons of the unified layout are drawn from, and their hit list.
struct HunkControls {
    bool staged = false;
    // A conflict's or a type change's hunks are not pieces to stage or discard one by one.
    bool acts_on_hunks = true;
    // The hunk whose discard is armed, when it is one of these.
    std::optional<size_t> armed_hunk;
    std::optional<size_t> hovered_hunk;
    std::optional<orvo_ui::Point> pointer;
    std::vector<HunkButton>& buttons;
    // The lines chosen for a move of lines, marked in either layout.
    std::optional<LineSelection> chosen_lines = std::nullopt;
};

void paint_unified_rows(const DiffPaint& d, UnitRange units, HunkControls& controls);
void paint_split_rows(const DiffPaint& d, const std::vector<SplitRow>& rows, UnitRange units);

// --- shared pieces ---

// The tint of an added or deleted line; nothing for other kinds.
[[nodiscard]] std::optional<orvo_ui::Color> line_tint(const orvo_ui::Theme& theme,
                                                      DiffLineKind kind);
// Marks an added or deleted line (or split cell) chosen for a move of lines: an accent wash over
// its tint and an accent bar along its left edge.
void paint_chosen_mark(const PaintContext& paint, const orvo_ui::Rect& rect);
// Hunk headers and file headers sit on the surface colour; hunk headers also get edge lines.
void paint_header_background(const PaintContext& paint, const orvo_ui::Rect& rect,
                             DiffLineKind kind);
void paint_line_number(const PaintContext& paint, const std::optional<uint32_t>& number,
                       double right, double top);
// The code text of line `index` between two x positions: wrapped over the rows of `rect` when
// lines wrap, otherwise clipped at `right`.
void paint_code_text(const DiffPaint& d, size_t index, double left, double right,
                     const orvo_ui::Rect& rect);
// A hunk header's or file header's text in one row, elided before `right`.
void paint_header_text(const DiffPaint& d, const DiffLine& line, double left, double right,
                       double top);

} // namespace git_client::ui
