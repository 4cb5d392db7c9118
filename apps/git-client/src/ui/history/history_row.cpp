/*
 * Paints the texts of one commit row in the History list: decoration chips, short id, summary, and
 * an author line with the relative time. `paint_commit_row_texts` measures the short id first,
 * hands its size to `commit_row_layout` for every slot's position, then paints chips, id, summary
 * and author line into those slots. Chip placement is left to `place_chips`, which gets the chips'
 * measured widths and a callback that sizes the "+N" chip for however many would be hidden.
 * `chip_colours` picks each chip's fill and text colour from the decoration's kind.
 */
#include "ui/history/history_row.hpp"

#include "core/text.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "ui/frame/label_pill.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <vector>

namespace git_client::ui {
namespace {

constexpr orvo_ui::TextStyle chip_style = orvo_ui::TextStyle::weighted(12, 1);
constexpr orvo_ui::TextStyle short_id_style = orvo_ui::TextStyle::code(12);
constexpr orvo_ui::TextStyle summary_style = orvo_ui::TextStyle::weighted(13, 1);
constexpr orvo_ui::TextStyle author_style = orvo_ui::TextStyle::plain(12);
constexpr orvo_ui::TextStyle time_style = orvo_ui::TextStyle::plain(11.5);
// The least width handed to eliding, so a row narrower than its texts still passes a positive
// width rather than zero or less.
constexpr double min_text_room = 12;

// The overflow chip's text, e.g. 3 hidden decorations give "+3".
std::string more_label(size_t hidden) {
    return fmt::format("+{}", hidden);
}

void paint_chips(const PaintContext& paint, const CommitRowLayout& layout,
                 const CommitListMetrics& metrics, const std::vector<RefLabel>& refs) {
    // Widths are measured in the order of `refs`, so a slot's `index` points back into `refs` for
    // its name and kind.
    std::vector<double> widths;
    widths.reserve(refs.size());
    for (const RefLabel& ref : refs)
        widths.push_back(label_pill_size(paint.text, ref.name, chip_style).width);
    const ChipPlacement placement =
        place_chips(widths, layout.text_left, layout.chip_limit, [&](size_t hidden) {
            return label_pill_size(paint.text, more_label(hidden), chip_style).width;
        });
    // Only the chips that fit are painted; the rest are counted in the overflow chip.
    for (const ChipSlot& slot : placement.chips) {
        const ChipColours colours = chip_colours(paint.theme, refs[slot.index].kind);
        paint_label_pill(paint, {slot.x, layout.chip_top, slot.width, metrics.chip_height},
                         refs[slot.index].name, chip_style, colours.fill, colours.ink);
    }
    if (const std::optional<MoreChip>& more = placement.more)
        paint_label_pill(paint, {more->x, layout.chip_top, more->width, metrics.chip_height},
                         more_label(more->hidden), chip_style, paint.theme.empty_tile,
                         paint.theme.secondary_text);
}

void paint_author_line(const PaintContext& paint, const CommitRowLayout& layout,
                       const CommitSummary& commit) {
    const orvo_ui::Color ink = paint.theme.secondary_text;
    // The name may take the whole text width; the time then gets only what the elided name leaves.
    const std::string name = paint.text.elide_to_width_style(
        commit.author_name, author_style,
        std::max(layout.text_right - layout.text_left, min_text_room));
    paint.text.draw_text_styled(paint.scene, name, layout.author, author_style, ink);

    const orvo_ui::TextSize name_size = paint.text.measure_styled(name, author_style);
    // The time starts after the name as drawn, elided or not, plus the theme's small gap.
    const double time_x = layout.author.x + name_size.width + paint.theme.small_gap;
    const std::string time =
        paint.text.elide_to_width_style(fmt::format("·  {}", commit.relative_time), time_style,
                                        std::max(layout.text_right - time_x, min_text_room));
    const double time_height = paint.text.measure_styled(time, time_style).height;
    // The smaller time text is centred on the name's line, e.g. a name 16 high and a time 14 high
    // put the time 1 lower than the name.
    paint.text.draw_text_styled(paint.scene, time,
                                {time_x, layout.author.y + (name_size.height - time_height) / 2},
                                time_style, ink);
}

} // namespace

ChipColours chip_colours(const orvo_ui::Theme& theme, RefKind kind) {
    switch (kind) {
    case RefKind::Local:
        return {theme.empty_tile, theme.text};
    case RefKind::Remote:
        // White would vanish on the pale tint of the light theme; the primary text colour is
        // near-white in the dark theme and dark in the light one.
        return {theme.added.with_alpha(60), theme.text};
    case RefKind::Tag:
        return {theme.modified.with_alpha(220), theme.background};
    // Head breaks out of the switch to the accent fill with white text below, as does any kind the
    // switch does not list.
    case RefKind::Head:
        break;
    }
    return {theme.accent, orvo_ui::white};
}

void paint_commit_row_texts(const PaintContext& paint, const orvo_ui::Rect& row, double text_start,
                            const CommitListMetrics& metrics, const CommitListFonts& fonts,
                            const CommitSummary& commit) {
    const std::string id = short_id(commit.id);
    const orvo_ui::TextSize id_size = paint.text.measure_styled(id, short_id_style);
    // Whether the commit has any decorations is passed on, so the layout can leave out the chip
    // line's room when there are none.
    const CommitRowLayout layout = commit_row_layout(
        row, text_start, metrics, fonts, !commit.refs.empty(), {id_size.width, id_size.height});

    paint_chips(paint, layout, metrics, commit.refs);
    paint.text.draw_text_styled(paint.scene, id, layout.short_id, short_id_style,
                                paint.theme.secondary_text);
    paint.text.draw_text_styled(
        paint.scene,
        paint.text.elide_to_width_style(commit.summary, summary_style, layout.summary_width),
        layout.summary, summary_style, paint.theme.text);
    paint_author_line(paint, layout, commit);
}

} // namespace git_client::ui
