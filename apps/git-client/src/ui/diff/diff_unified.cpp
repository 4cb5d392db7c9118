// The unified layout: one column of lines with old and new numbers, and the stage, unstage and
// discard buttons on each hunk's header row.
#include "orvo_ui/base/scene.hpp"
#include "ui/diff/button_row.hpp"
#include "ui/diff/diff_paint.hpp"

#include <array>
#include <string_view>

namespace git_client::ui {
namespace {

// The hunk buttons' labels and shape.
constexpr ButtonFace hunk_button_face{11, 1, 20, 5};

// The header row's buttons from right to left: stage or unstage, then (outside the staged
// area) discard with its two-step confirmation.
std::vector<ButtonLook> hunk_buttons_for(size_t hunk, const HunkControls& c) {
    using orvo_ui::ButtonVariant;
    const bool hovered = c.hovered_hunk == hunk;
    std::vector<ButtonLook> looks;
    looks.push_back({c.staged ? "Unstage hunk" : "Stage hunk", HunkButtonKind::Toggle,
                     hovered ? ButtonVariant::Primary : ButtonVariant::Secondary});
    if (!c.staged) {
        const bool armed = c.armed_hunk == hunk;
        looks.push_back({armed ? "Discard?" : "Discard", HunkButtonKind::Discard,
                         armed ? ButtonVariant::Danger : ButtonVariant::QuietDanger});
    }
    return looks;
}

// Draws the buttons of hunk `hunk` in its header row; answers the left edge of the leftmost.
double paint_hunk_buttons(const DiffPaint& d, size_t hunk, const orvo_ui::Rect& row, double right,
                          HunkControls& c) {
    const std::vector<ButtonLook> looks = hunk_buttons_for(hunk, c);
    const std::vector<orvo_ui::Rect> rects =
        paint_button_row(d.paint, row, right, looks, hunk_button_face, c.pointer);
    for (size_t i = 0; i < looks.size(); ++i)
        c.buttons.push_back({hunk, rects[i].intersected(d.body), looks[i].kind});
    return rects.back().left();
}

// A hunk's buttons sit on the header line that opens it.
bool opens_hunk(const FileDiff& diff, size_t index) {
    const DiffLine& line = diff.lines[index];
    return line.kind == DiffLineKind::HunkHeader && line.hunk < diff.hunks.size() &&
           diff.hunks[line.hunk].start == index;
}

void paint_prefix(const DiffPaint& d, DiffLineKind kind, double left, double top) {
    const orvo_ui::Theme& theme = d.paint.theme;
    if (kind != DiffLineKind::Added && kind != DiffLineKind::Deleted)
        return; // the context prefix is a space
    const bool added = kind == DiffLineKind::Added;
    d.paint.text.draw_text_styled(d.paint.scene, added ? "+" : "-", {left, top},
                                  orvo_ui::TextStyle::code(code_size),
                                  added ? theme.added : theme.deleted);
}

} // namespace

void paint_unified_rows(const DiffPaint& d, UnitRange units, HunkControls& controls) {
    const double p = d.paint.theme.small_padding;
    const UnifiedColumns cols = unified_columns(d.body, d.m, p);
    const orvo_ui::Color border = d.paint.theme.border;
    for (size_t i = units.first; i < units.last; ++i) {
        const DiffLine& line = d.diff.lines[i];
        const orvo_ui::Rect rect = d.unit_rect(i);
        const double text_top = rect.top() + d.m.text_offset;
        if (!is_code(line.kind)) {
            paint_header_background(d.paint, rect, line.kind);
            double text_right = cols.text_right;
            if (controls.acts_on_hunks && opens_hunk(d.diff, i))
                text_right = paint_hunk_buttons(d, line.hunk, rect, cols.text_right, controls) -
                             d.paint.theme.spacing;
            paint_header_text(d, line, cols.prefix_left, text_right, rect.top());
            continue;
        }
        if (const auto tint = line_tint(d.paint.theme, line.kind))
            d.paint.scene.fill_rect(rect, *tint);
        if (d.chosen && d.chosen->holds(i) && is_changed_line(line))
            paint_chosen_mark(d.paint, rect);
        paint_line_number(d.paint, line.old_no, cols.old_number_right, text_top);
        paint_line_number(d.paint, line.new_no, cols.new_number_right, text_top);
        d.paint.scene.stroke_line({cols.separator + 0.5, rect.top()},
                                  {cols.separator + 0.5, rect.bottom()}, 1, border);
        paint_prefix(d, line.kind, cols.prefix_left, text_top);
        paint_code_text(d, i, cols.text_left, cols.text_right, rect);
    }
}

} // namespace git_client::ui
