// The split layout: old lines on the left, new lines on the right, a changed run's deletions
// beside its additions.
#include "orvo_ui/base/scene.hpp"
#include "ui/diff/diff_paint.hpp"

namespace git_client::ui {
namespace {

// How far an empty cell's fill sits from the window background.
constexpr double empty_cell_lift = 0.22;

// One cell: its background, number and text; `line` may be none (an empty cell).
void paint_cell(const DiffPaint& d, size_t line, bool old_side, const CodeColumns& cols,
                const orvo_ui::Rect& cell, bool chosen_row) {
    if (line == SplitRow::none) {
        d.paint.scene.fill_rect(cell,
                                d.paint.theme.lift(d.paint.theme.background, empty_cell_lift));
        return;
    }
    const DiffLine& l = d.diff.lines[line];
    if (!is_code(l.kind)) {
        paint_header_background(d.paint, cell, l.kind);
        paint_header_text(d, l, cols.text_left, cols.text_right, cell.top());
        return;
    }
    if (const auto tint = line_tint(d.paint.theme, l.kind))
        d.paint.scene.fill_rect(cell, *tint);
    if (chosen_row && is_changed_line(l))
        paint_chosen_mark(d.paint, cell);
    paint_line_number(d.paint, old_side ? l.old_no : l.new_no, cols.number_right,
                      cell.top() + d.m.text_offset);
    d.paint.scene.stroke_line({cols.separator + 0.5, cell.top()},
                              {cols.separator + 0.5, cell.bottom()}, 1, d.paint.theme.border);
    paint_code_text(d, line, cols.text_left, cols.text_right, cell);
}

} // namespace

void paint_split_rows(const DiffPaint& d, const std::vector<SplitRow>& rows, UnitRange units) {
    const SplitColumns cols = split_columns(d.body, d.m, d.paint.theme.small_padding);
    for (size_t j = units.first; j < units.last; ++j) {
        const orvo_ui::Rect rect = d.unit_rect(j);
        const orvo_ui::Rect left =
            orvo_ui::Rect::from_edges(rect.left(), rect.top(), cols.middle, rect.bottom());
        const orvo_ui::Rect right =
            orvo_ui::Rect::from_edges(cols.middle, rect.top(), rect.right(), rect.bottom());
        const bool chosen = d.chosen && d.chosen->holds(j);
        paint_cell(d, rows[j].left, true, cols.left, left, chosen);
        paint_cell(d, rows[j].right, false, cols.right, right, chosen);
    }
    d.paint.scene.stroke_line({cols.middle + 0.5, d.body.top()},
                              {cols.middle + 0.5, d.body.bottom()}, 1, d.paint.theme.border);
}

} // namespace git_client::ui
