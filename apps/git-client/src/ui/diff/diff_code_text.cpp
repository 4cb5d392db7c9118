#include "ui/diff/diff_code_text.hpp"

#include "ui/changes/changes_metrics.hpp"
#include "ui/diff/diff_rows.hpp"

#include <algorithm>
#include <string>

namespace git_client::ui {
namespace {

using orvo_ui::Color;
using orvo_ui::TokenKind;

constexpr uint8_t whitespace_mark_alpha = 150;
constexpr uint8_t trailing_tint_alpha = 46;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Where the line's trailing white space begins (its size when there is none).
size_t trailing_start(std::string_view line) {
    size_t end = line.size();
    while (end > 0 && (is_blank(line[end - 1]) || line[end - 1] == '\r'))
        --end;
    return end;
}

// The text with its spaces as middle dots and its tabs as an arrow padded to the tab's four
// columns.
std::string whitespace_marks(std::string_view text) {
    std::string marks;
    for (const char c : text)
        if (c == '\t')
            marks += "→   ";
        else if (c == ' ')
            marks += "·";
        else
            marks += c;
    return marks;
}

struct Pen {
    const PaintContext& paint;
    orvo_ui::Point at;

    void text(std::string_view text, Color colour) {
        const orvo_ui::TextStyle code = orvo_ui::TextStyle::code(code_size);
        paint.text.draw_text_styled(paint.scene, text, at, code, colour);
        at.x += paint.text.measure_styled(text, code).width;
    }
};

// Draws bytes [from, to) of one span, with white space marked when asked.
void draw_run(Pen& pen, const CodePiece& piece, size_t from, size_t to, Color colour,
              size_t trailing, const orvo_ui::Rect& row) {
    const std::string_view line = piece.line;
    if (!piece.show_whitespace) {
        pen.text(line.substr(from, to - from), colour);
        return;
    }
    const orvo_ui::Theme& theme = pen.paint.theme;
    size_t at = from;
    while (at < to) {
        const bool blank = is_blank(line[at]);
        size_t end = at;
        while (end < to && is_blank(line[end]) == blank)
            ++end;
        const std::string_view run = line.substr(at, end - at);
        if (!blank) {
            pen.text(run, colour);
        } else {
            const std::string marks = whitespace_marks(run);
            if (end > trailing) {
                const double width =
                    pen.paint.text.measure_styled(marks, orvo_ui::TextStyle::code(code_size)).width;
                pen.paint.scene.fill_rect({pen.at.x, row.y, width, row.h},
                                          theme.deleted.with_alpha(trailing_tint_alpha));
            }
            pen.text(marks, theme.muted_text.with_alpha(whitespace_mark_alpha));
        }
        at = end;
    }
}

// The width of bytes [from, to) of the piece's line as they are drawn. The code face gives every
// ASCII character one column (a tab four, as it is drawn), so most ranges need no shaping, which
// a range of a line just scrolled into view would otherwise cost; other text, and white space
// drawn as marks, is measured.
double drawn_width(const PaintContext& paint, const CodePiece& piece, size_t from, size_t to) {
    const std::string_view bytes = piece.line.substr(from, to - from);
    const bool ascii =
        std::ranges::all_of(bytes, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && !piece.show_whitespace)
        return static_cast<double>(display_columns(bytes)) * piece.column_width;
    const orvo_ui::TextStyle code = orvo_ui::TextStyle::code(code_size);
    return piece.show_whitespace ? paint.text.measure_styled(whitespace_marks(bytes), code).width
                                 : paint.text.measure_styled(bytes, code).width;
}

void mark_changed_words(const PaintContext& paint, const CodePiece& piece, double left,
                        const orvo_ui::Rect& row) {
    size_t at = piece.from;
    for (const ByteRange& range : piece.changed) {
        const size_t from = std::max(range.from, at);
        const size_t to = std::min(range.to, piece.to);
        if (from >= to)
            continue;
        left += drawn_width(paint, piece, at, from);
        const double width = drawn_width(paint, piece, from, to);
        paint.scene.fill_rect({left, row.y, width, row.h}, piece.changed_colour);
        left += width;
        at = to;
    }
}

} // namespace

Color token_colour(const orvo_ui::Theme& theme, TokenKind kind) {
    switch (kind) {
    case TokenKind::Keyword:
        return theme.highlight;
    case TokenKind::Type:
    case TokenKind::Function:
        return theme.info;
    case TokenKind::Number:
    case TokenKind::Constant:
        return theme.modified;
    case TokenKind::String:
    case TokenKind::Character:
        return theme.added;
    case TokenKind::Comment:
        return theme.secondary_text;
    case TokenKind::Variable:
    case TokenKind::Operator:
        return theme.body_text;
    case TokenKind::Preprocessor:
        return theme.preprocessor;
    case TokenKind::Error:
        return theme.deleted;
    case TokenKind::Plain:
        break;
    }
    return theme.text;
}

void draw_code_piece(const PaintContext& paint, const CodePiece& piece, orvo_ui::Point origin,
                     const orvo_ui::Rect& row) {
    if (piece.from >= piece.to)
        return;
    mark_changed_words(paint, piece, origin.x, row);
    Pen pen{paint, origin};
    const size_t trailing = piece.show_whitespace ? trailing_start(piece.line) : piece.line.size();
    if (!piece.spans) {
        draw_run(pen, piece, piece.from, piece.to, paint.theme.text, trailing, row);
        return;
    }
    for (const orvo_ui::TokenSpan& span : *piece.spans) {
        const size_t from = std::max(span.start, piece.from);
        const size_t to = std::min(span.end, piece.to);
        if (from < to)
            draw_run(pen, piece, from, to, token_colour(paint.theme, span.kind), trailing, row);
    }
}

} // namespace git_client::ui
