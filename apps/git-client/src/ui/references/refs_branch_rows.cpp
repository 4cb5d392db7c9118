/*
 * Paints the branch rows of a references card and records where each row can be clicked.
 * `paint_branch_rows` computes a layout for every branch, not only those in view, so checkout and
 * delete hits exist for all rows. Only rows in view are painted, and `add_row_hit` marks the
 * others' hits as out of view. A branch that is neither the head nor remote gets a delete mark: a
 * cross, or "Delete?" while its name equals the armed name, with the layout reserving that text's
 * width.
 */
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "ui/references/refs_layout.hpp"
#include "ui/references/refs_rows.hpp"

#include <fmt/format.h>

namespace git_client::ui {
namespace {

using orvo_ui::TextStyle;

constexpr TextStyle name_style = TextStyle::plain(12.5);
constexpr TextStyle id_style = TextStyle::code(11);
constexpr TextStyle counts_style = TextStyle::plain(10.5);
constexpr TextStyle delete_style = TextStyle::plain(12);
constexpr std::string_view delete_glyph = "✕";
constexpr std::string_view delete_question = "Delete?";
constexpr double dot_radius = 3;
constexpr double counts_gap = 10;

// Head takes the accent, a remote branch the added colour, any other the secondary text colour.
orvo_ui::Color dot_colour(const orvo_ui::Theme& theme, const BranchEntry& branch) {
    if (branch.is_head)
        return theme.accent;
    return branch.is_remote ? theme.added : theme.secondary_text;
}

// Draws a smaller text so that its line box is centred on the name's.
void draw_beside_name(const PaintContext& paint, std::string_view text, double right, double top,
                      const TextStyle& style, orvo_ui::Color colour) {
    const orvo_ui::TextSize size = paint.text.measure_styled(text, style);
    // An empty string is measured to get the name style's line height whatever the texts are.
    const double name_line = paint.text.measure_styled("", name_style).height;
    // The text is right-aligned: it ends at `right`.
    paint.text.draw_text_styled(paint.scene, text,
                                {right - size.width, top + (name_line - size.height) / 2}, style,
                                colour);
}

void paint_branch_row(const PaintContext& paint, const BranchRowLayout& layout, double top,
                      const BranchEntry& branch, std::string_view delete_text) {
    paint.scene.fill_circle(layout.dot, dot_radius, dot_colour(paint.theme, branch));
    paint.text.draw_text_styled(
        paint.scene, paint.text.elide_to_width_style(branch.name, name_style, layout.name_width),
        layout.name, name_style, branch.is_head ? paint.theme.accent : paint.theme.text);

    draw_beside_name(paint, branch.short_id, layout.id_right, top, id_style,
                     paint.theme.muted_text);
    // Ahead and behind counts show only when either is non-zero, placed left of the short id with
    // `counts_gap` between.
    if (branch.ahead != 0 || branch.behind != 0) {
        const double id_width = paint.text.measure_styled(branch.short_id, id_style).width;
        draw_beside_name(paint, fmt::format("↑{} ↓{}", branch.ahead, branch.behind),
                         layout.id_right - id_width - counts_gap, top, counts_style,
                         paint.theme.secondary_text);
    }
    // The head and remote branches pass no delete text, so nothing is drawn there.
    if (!delete_text.empty())
        paint.text.draw_text_styled(paint.scene, delete_text, layout.delete_glyph, delete_style,
                                    paint.theme.deleted);
}

} // namespace

void paint_branch_rows(const PaintContext& paint, const CardBody& body,
                       std::span<const BranchEntry* const> branches, std::string_view armed_delete,
                       std::vector<RefsHit>& hits) {
    // Which rows are in view is worked out once; the loop still covers every branch, for the hits.
    const RowSpan shown = rows_in_view(branches.size(), branch_row_pitch, body.offset, body.rect.h);
    // Both delete texts are measured once per call instead of once per row.
    const double glyph_width = paint.text.measure_styled(delete_glyph, delete_style).width;
    const double question_width = paint.text.measure_styled(delete_question, delete_style).width;
    for (size_t i = 0; i < branches.size(); ++i) {
        const double top = card_row_top(body.rect, i, branch_row_pitch, body.offset);
        const BranchEntry& branch = *branches[i];
        const bool deletable = !branch.is_head && !branch.is_remote;
        std::string_view delete_text;
        double delete_width = 0;
        if (deletable) {
            // `armed_delete` is matched by name, so the branch awaiting confirmation shows the
            // question instead of the cross.
            const bool armed = branch.name == armed_delete;
            delete_text = armed ? delete_question : delete_glyph;
            delete_width = armed ? question_width : glyph_width;
        }
        const BranchRowLayout layout =
            branch_row_layout(body.rect, top, deletable, !branch.is_head, delete_width);
        if (shown.contains(i))
            paint_branch_row(paint, layout, top, branch, delete_text);
        // Every non-empty hit is kept, clipped to the card body when its row shows.
        if (!layout.checkout_hit.empty())
            add_row_hit({.kind = RefsHitKind::Checkout,
                         .branch = branch.name,
                         .rect = layout.checkout_hit,
                         .remote = branch.is_remote},
                        body.rect, shown.contains(i), hits);
        if (!layout.delete_hit.empty())
            add_row_hit(
                {.kind = RefsHitKind::Delete, .branch = branch.name, .rect = layout.delete_hit},
                body.rect, shown.contains(i), hits);
    }
}

} // namespace git_client::ui
