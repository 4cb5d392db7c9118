// Rows of the Tags, Stashes and Remotes cards.
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "repo/url_without_password.hpp"
#include "ui/frame/label_pill.hpp"
#include "ui/references/refs_layout.hpp"
#include "ui/references/refs_rows.hpp"
#include "ui/references/refs_texts.hpp"

#include <algorithm>

namespace git_client::ui {
namespace {

using orvo_ui::TextStyle;

constexpr TextStyle tag_style = TextStyle::plain(12);
constexpr TextStyle id_style = TextStyle::code(11);
constexpr TextStyle note_style = TextStyle::plain(11);
constexpr TextStyle stash_label_style = TextStyle::code(11);
constexpr TextStyle stash_message_style = TextStyle::plain(12);
constexpr TextStyle apply_style = TextStyle::plain(11);
constexpr TextStyle remote_name_style = TextStyle::plain(12.5);
constexpr TextStyle url_style = TextStyle::plain(11);
constexpr std::string_view apply_label = "Apply";
constexpr double row_left = 16;
constexpr double id_right_inset = 16;
constexpr double apply_right_inset = 14;
constexpr double item_gap = 8;
// Taken off the card width both to cap a tag's pill and, with the pill's width, to size its note.
constexpr double tag_note_cut = 98;
constexpr double stash_message_cut = 90;
constexpr double url_offset = 16;
// Taken off the card width for the eliding width of both a remote's name and its URL.
constexpr double url_cut = 32;
constexpr double empty_note_offset = 2;
constexpr uint8_t tag_alpha = 220;

// An empty string is measured to get the style's line height alone.
double line_height(const PaintContext& paint, const TextStyle& style) {
    return paint.text.measure_styled("", style).height;
}

// The top at which a text of `style` is centred on a line of `reference` that starts at `top`.
double centred_top(const PaintContext& paint, double top, double reference_height,
                   const TextStyle& style) {
    return top + (reference_height - line_height(paint, style)) / 2;
}

} // namespace

// The note sits on the first row's top, 2 lower, at a fixed size 12 rather than a named style.
void paint_card_note(const PaintContext& paint, const CardBody& body, std::string_view note,
                     double pitch) {
    paint.text.draw_text(paint.scene, note,
                         {body.rect.x + row_left,
                          card_row_top(body.rect, 0, pitch, body.offset) + empty_note_offset},
                         12, paint.theme.muted_text);
}

double tag_row_pitch(const PaintContext& paint) {
    // The pill's height plus 10, but never less than 28.
    return std::max(pill_height(line_height(paint, tag_style), tag_style.size) + 10, 28.0);
}

void paint_tag_rows(const PaintContext& paint, const CardBody& body,
                    std::span<const TagEntry* const> tags) {
    const orvo_ui::Rect& card = body.rect;
    const double pitch = tag_row_pitch(paint);
    const RowSpan shown = rows_in_view(tags.size(), pitch, body.offset, card.h);
    // Tags record no hits, so only the rows in view are visited.
    for (size_t i = shown.first; i < shown.end; ++i) {
        const double top = card_row_top(card, i, pitch, body.offset);
        const TagEntry& tag = *tags[i];
        const orvo_ui::Size pill = label_pill_size(paint.text, tag.name, tag_style);
        // A very long name gives up its note's room, never the short id's.
        const double pill_width = std::min(pill.width, card.w - tag_note_cut);
        paint_label_pill(paint, {card.x + row_left, top, pill_width, pill.height}, tag.name,
                         tag_style, paint.theme.modified.with_alpha(tag_alpha),
                         paint.theme.background);

        const double id_width = paint.text.measure_styled(tag.short_id, id_style).width;
        paint.text.draw_text_styled(paint.scene, tag.short_id,
                                    {card.right() - id_right_inset - id_width,
                                     centred_top(paint, top, pill.height, id_style)},
                                    id_style, paint.theme.muted_text);
        // Only a tag with a message gets a note; `tag_note` picks what to show of it, and an empty
        // result draws nothing.
        const std::string_view note = tag.message ? tag_note(*tag.message) : std::string_view();
        if (!note.empty())
            paint.text.draw_text_styled(paint.scene,
                                        paint.text.elide_to_width_style(
                                            note, note_style, card.w - pill_width - tag_note_cut),
                                        {card.x + row_left + pill_width + item_gap,
                                         centred_top(paint, top, pill.height, note_style)},
                                        note_style, paint.theme.secondary_text);
    }
}

void paint_stash_rows(const PaintContext& paint, const CardBody& body,
                      const std::vector<StashEntry>& stashes, std::vector<RefsHit>& hits) {
    const orvo_ui::Rect& card = body.rect;
    // With no stashes only the note is drawn and no hits are recorded.
    if (stashes.empty()) {
        paint_card_note(paint, body, "No stashed changes", stash_row_pitch);
        return;
    }
    const double line = line_height(paint, stash_message_style);
    // The Apply label is right-aligned at the same x on every row.
    const double apply_width = paint.text.measure_styled(apply_label, apply_style).width;
    const double apply_left = card.right() - apply_right_inset - apply_width;
    const RowSpan shown = rows_in_view(stashes.size(), stash_row_pitch, body.offset, card.h);
    // Every stash is visited so each one's Apply hit is recorded, but only rows in view are
    // painted.
    for (size_t i = 0; i < stashes.size(); ++i) {
        const double top = card_row_top(card, i, stash_row_pitch, body.offset);
        const StashEntry& stash = stashes[i];
        // The hit carries the stash's own index, not the loop position.
        add_row_hit({RefsHitKind::ApplyStash, {}, stash.index, apply_hit(card, top, apply_left)},
                    card, shown.contains(i), hits);
        if (!shown.contains(i))
            continue;
        const std::string label = stash_reference(stash.index);
        const double label_width = paint.text.measure_styled(label, stash_label_style).width;
        paint.text.draw_text_styled(
            paint.scene, label,
            {card.x + row_left, centred_top(paint, top, line, stash_label_style)},
            stash_label_style, paint.theme.accent);
        // The message is drawn at the row's top, while the label and Apply are centred on the
        // message's line height.
        paint.text.draw_text_styled(
            paint.scene,
            paint.text.elide_to_width_style(stash.message, stash_message_style,
                                            card.w - label_width - stash_message_cut),
            {card.x + row_left + label_width + item_gap, top}, stash_message_style,
            paint.theme.text);
        // Apply is drawn at `apply_left`, the same x its hit was recorded from.
        paint.text.draw_text_styled(paint.scene, apply_label,
                                    {apply_left, centred_top(paint, top, line, apply_style)},
                                    apply_style, paint.theme.accent);
    }
}

void paint_remote_rows(const PaintContext& paint, const CardBody& body,
                       const std::vector<RemoteEntry>& remotes) {
    const orvo_ui::Rect& card = body.rect;
    const RowSpan shown = rows_in_view(remotes.size(), remote_row_pitch, body.offset, card.h);
    // Remotes record no hits, so only the rows in view are painted: the name, with its URL
    // `url_offset` lower.
    for (size_t i = shown.first; i < shown.end; ++i) {
        const double top = card_row_top(card, i, remote_row_pitch, body.offset);
        const RemoteEntry& remote = remotes[i];
        paint.text.draw_text_styled(
            paint.scene,
            paint.text.elide_to_width_style(remote.name, remote_name_style, card.w - url_cut),
            {card.x + row_left, top}, remote_name_style, paint.theme.text);
        // The window is shown and screenshot as freely as a snapshot: a password stays out.
        paint.text.draw_text_styled(
            paint.scene,
            paint.text.elide_to_width_style(url_without_password(remote.url), url_style,
                                            card.w - url_cut),
            {card.x + row_left, top + url_offset}, url_style, paint.theme.secondary_text);
    }
}

} // namespace git_client::ui
