// The pieces of a diff row that both layouts draw the same way.
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/surface.hpp"
#include "ui/diff/diff_code_text.hpp"
#include "ui/diff/diff_paint.hpp"

#include <string>

namespace git_client::ui {
namespace {

// Alpha of the added and deleted line tints.
constexpr uint8_t tint_alpha = 28;
// The accent wash over a chosen line, and the width of the bar along its left edge.
constexpr uint8_t chosen_alpha = 44;
constexpr double chosen_bar_width = 3;

orvo_ui::TextStyle code_style() {
    return orvo_ui::TextStyle::code(code_size);
}

} // namespace

orvo_ui::Rect DiffPaint::unit_rect(size_t unit) const {
    // A unit may take several rows, so its top is its first row times the line height, measured
    // from the body's top and shifted up by the scroll; its height is its row count times the line
    // height.
    const double top =
        body.top() - scroll + static_cast<double>(map.first_row(unit)) * m.line_height;
    return {body.x, top, body.w, static_cast<double>(map.rows_of(unit)) * m.line_height};
}

std::optional<orvo_ui::Color> line_tint(const orvo_ui::Theme& theme, DiffLineKind kind) {
    // Only added and deleted lines are tinted; every other kind answers nullopt.
    if (kind == DiffLineKind::Added)
        return theme.added.with_alpha(tint_alpha);
    if (kind == DiffLineKind::Deleted)
        return theme.deleted.with_alpha(tint_alpha);
    return std::nullopt;
}

void paint_chosen_mark(const PaintContext& paint, const orvo_ui::Rect& rect) {
    paint.scene.fill_rect(rect, paint.theme.accent.with_alpha(chosen_alpha));
    // The wash covers the whole rectangle, then the solid accent bar is drawn over its left 3
    // pixels.
    paint.scene.fill_rect({rect.x, rect.y, chosen_bar_width, rect.h}, paint.theme.accent);
}

void paint_header_background(const PaintContext& paint, const orvo_ui::Rect& rect,
                             DiffLineKind kind) {
    paint.scene.fill_rect(rect, paint.theme.surface);
    if (kind != DiffLineKind::HunkHeader)
        return;
    const orvo_ui::Color edge = orvo_ui::surface::edge_on(paint.theme, paint.theme.surface);
    // Only hunk headers get edge lines. They sit half a pixel inside the top and bottom, so each
    // 1-pixel stroke fills one pixel row within the rectangle.
    paint.scene.stroke_line({rect.left(), rect.top() + 0.5}, {rect.right(), rect.top() + 0.5}, 1,
                            edge);
    paint.scene.stroke_line({rect.left(), rect.bottom() - 0.5}, {rect.right(), rect.bottom() - 0.5},
                            1, edge);
}

void paint_line_number(const PaintContext& paint, const std::optional<uint32_t>& number,
                       double right, double top) {
    if (!number)
        return;
    const std::string text = std::to_string(*number);
    // Numbers are right-aligned: each is measured in the code style, then drawn starting `width`
    // left of `right`.
    const double width = paint.text.measure_styled(text, code_style()).width;
    paint.text.draw_text_styled(paint.scene, text, {right - width, top}, code_style(),
                                paint.theme.secondary_text);
}

void paint_code_text(const DiffPaint& d, size_t index, double left, double right,
                     const orvo_ui::Rect& rect) {
    const DiffLine& line = d.diff.lines[index];
    const std::string_view text = line.text;
    // Any kind other than Added takes the deleted words' colour. The byte range starts empty and
    // is set below, once for an unwrapped line or once per visual row.
    CodePiece piece{text,
                    0,
                    0,
                    d.highlight ? d.highlight->spans(index) : nullptr,
                    d.show_whitespace,
                    d.words.changed(index),
                    line.kind == DiffLineKind::Added ? d.paint.theme.added_words
                                                     : d.paint.theme.deleted_words,
                    d.m.char_width};
    const uint32_t columns = columns_between(left, right, d.m.char_width);
    // The clip is pushed before either branch and popped after both, so no code text is drawn past
    // text_right.
    d.paint.scene.push_clip(code_clip(rect, left, right));
    if (!d.wrap) {
        // One more column than fits, so that the glyph cut by the clip still shows.
        piece.to = byte_after_columns(text, 0, columns + 1);
        // Unwrapped, the line takes one row of line_height, whatever height the unit's rectangle
        // has.
        const orvo_ui::Rect row{rect.x, rect.y, rect.w, d.m.line_height};
        draw_code_piece(d.paint, piece, {left, rect.y + d.m.text_offset}, row);
    } else {
        // Each visual row starts where the previous one ended and ends where wrap_end chooses. The
        // loop stops when the text runs out or the next row would start below the rectangle.
        for (double top = rect.top(); piece.to < text.size() && top < rect.bottom();
             top += d.m.line_height) {
            piece.from = piece.to;
            piece.to = wrap_end(text, piece.from, columns);
            const orvo_ui::Rect row{rect.x, top, rect.w, d.m.line_height};
            draw_code_piece(d.paint, piece, {left, top + d.m.text_offset}, row);
        }
    }
    d.paint.scene.pop_clip();
}

void paint_header_text(const DiffPaint& d, const DiffLine& line, double left, double right,
                       double top) {
    const bool hunk = line.kind == DiffLineKind::HunkHeader;
    // Header text is elided to the space between left and right, never wrapped. Hunk headers draw
    // in the info colour and other headers in secondary text.
    const std::string shown =
        d.paint.text.elide_to_width_style(line.text, code_style(), std::max(right - left, 0.0));
    d.paint.text.draw_text_styled(d.paint.scene, shown, {left, top + d.m.text_offset}, code_style(),
                                  hunk ? d.paint.theme.info : d.paint.theme.secondary_text);
}

} // namespace git_client::ui
