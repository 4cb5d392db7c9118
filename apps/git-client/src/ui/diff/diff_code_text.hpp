// One piece of a diff line's code text: coloured by its token spans, with white space made
// visible on request and changed words marked.
#pragma once

#include "orvo_ui/text/syntax_highlighter.hpp"
#include "ui/diff/word_diff.hpp"
#include "ui/frame/paint_context.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace git_client::ui {

// The colour of a token kind in the diff view.
[[nodiscard]] orvo_ui::Color token_colour(const orvo_ui::Theme& theme, orvo_ui::TokenKind kind);

struct CodePiece {
    std::string_view line;
    size_t from = 0; // bytes [from, to) of the line are drawn
    size_t to = 0;
    // Syntax colours; without them the text is drawn in the primary text colour.
    const std::vector<orvo_ui::TokenSpan>* spans = nullptr;
    bool show_whitespace = false;
    // The line's changed words, marked in `changed_colour` behind the text.
    std::span<const ByteRange> changed;
    orvo_ui::Color changed_colour;
    // The advance of one column of the code face, which places the marks.
    double column_width = 0;
};

// Draws the piece with its line box's top-left corner at `origin`; `row` is the visual row it
// sits in, for the tint behind trailing white space and the changed words' marks.
void draw_code_piece(const PaintContext& paint, const CodePiece& piece, orvo_ui::Point origin,
                     const orvo_ui::Rect& row);

} // namespace git_client::ui
