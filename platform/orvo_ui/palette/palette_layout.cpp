/*
 * Lays out the palette panel for one step. The panel is centred horizontally, and its top is
 * placed as if it were a full max_height panel centred vertically. A Stack then hands out strips
 * top-down, and the panel ends where the stack stops plus padding. Only the list step's height
 * depends on the room left; the other steps follow from fixed heights and line counts.
 */
#include "orvo_ui/palette/palette_layout.hpp"

#include <algorithm>
#include <cmath>

namespace orvo_ui {
namespace {

constexpr double gap = 8;
constexpr double footer_height = 28;
constexpr double button_gap = 8;

// Hands out full-width strips of the panel from the top down.
class Stack {
  public:
    Stack(double left, double top, double width) : left_(left), y_(top), width_(width) {}

    Rect take(double height) {
        const Rect strip{left_, y_, width_, height};
        y_ += height;
        return strip;
    }
    void skip(double height) { y_ += height; }
    [[nodiscard]] double y() const { return y_; }

  private:
    double left_;
    double y_;
    double width_;
};

double lines_height(size_t lines) {
    return static_cast<double>(lines) * palette_line_height;
}

// The list's rows that fit below the fixed parts, at least one (it holds the empty-list note).
size_t fitting_rows(double room, size_t rows) {
    // Floors the rows that fit and clamps to the rows there are, with one as the minimum: room for
    // 7.6 rows with 3 rows gives 3; negative room gives 1.
    const auto fit = static_cast<size_t>(std::max(0.0, std::floor(room / palette_row_height)));
    return std::max<size_t>(1, std::min(rows, fit));
}

void place_buttons(PaletteLayout& layout, const Rect& row, const PaletteContent& content) {
    const double right = row.right();
    layout.confirm = {right - content.confirm_width, row.y, content.confirm_width, row.h};
    layout.cancel = {layout.confirm.x - button_gap - content.cancel_width, row.y,
                     content.cancel_width, row.h};
}

} // namespace

double palette_panel_width(double window_width) {
    // The fixed width, narrowed to the window minus both margins and never below zero.
    return std::max(0.0, std::min(palette_width, window_width - 2 * palette_margin));
}

PaletteLayout palette_layout(const Rect& bounds, const PaletteContent& content) {
    PaletteLayout layout;
    const double width = palette_panel_width(bounds.w);
    const double max_height = std::floor(bounds.h * palette_height_share);
    const double left = bounds.x + std::round((bounds.w - width) / 2);
    // Anchoring the top to the full-height position keeps the panel's top edge still while a
    // filtered list shrinks it.
    const double top = bounds.y + std::round((bounds.h - max_height) / 2);
    const double inner_width = std::max(0.0, width - 2 * palette_padding);
    Stack stack(left + palette_padding, top + palette_padding, inner_width);
    const double notice_height = lines_height(content.notice_lines);

    switch (content.step) {
    case PaletteStep::Closed:
        // Closed gets a default layout with nothing placed, not even the panel.
        return layout;
    case PaletteStep::List: {
        layout.input = stack.take(palette_input_height);
        stack.skip(gap);
        if (content.notice_lines > 0) {
            layout.notice = stack.take(notice_height);
            stack.skip(gap);
        }
        // Height already used below the panel's top, plus the footer and bottom padding; what is
        // left of max_height goes to rows.
        const double fixed = stack.y() - top + footer_height + palette_padding;
        layout.page_rows = fitting_rows(max_height - fixed, content.rows);
        layout.list = stack.take(static_cast<double>(layout.page_rows) * palette_row_height);
        layout.footer = stack.take(footer_height);
        break;
    }
    case PaletteStep::Value:
        layout.title = stack.take(palette_line_height + 4);
        stack.skip(gap);
        layout.caption = stack.take(palette_line_height);
        stack.skip(4);
        layout.input = stack.take(palette_input_height);
        if (content.notice_lines > 0) {
            stack.skip(gap);
            layout.notice = stack.take(notice_height);
        }
        stack.skip(gap);
        layout.footer = stack.take(footer_height);
        break;
    case PaletteStep::Confirm:
        layout.title = stack.take(palette_line_height + 4);
        stack.skip(4);
        layout.caption = stack.take(palette_line_height);
        layout.detail = stack.take(palette_line_height);
        stack.skip(2 * gap);
        // Confirm sits at the row's right edge, and cancel is placed to its left with a gap
        // between them.
        place_buttons(layout, stack.take(palette_button_height), content);
        stack.skip(4);
        break;
    case PaletteStep::Running:
        layout.title = stack.take(palette_line_height + 4);
        stack.skip(gap);
        // At least one line high, so the placeholder progress text fits before any progress
        // arrives.
        layout.progress = stack.take(lines_height(std::max<size_t>(1, content.progress_lines)));
        stack.skip(gap);
        layout.footer = stack.take(footer_height);
        break;
    }
    // The panel's height is whatever the step used, so it fits the content rather than max_height.
    layout.panel = Rect::from_edges(left, top, left + width, stack.y() + palette_padding);
    return layout;
}

Rect palette_row_rect(const PaletteLayout& layout, size_t offset) {
    // offset counts from the first shown row, not from the start of the whole list.
    return {layout.list.x, layout.list.y + static_cast<double>(offset) * palette_row_height,
            layout.list.w, palette_row_height};
}

} // namespace orvo_ui
