/*
 * Paints the Branches & Remotes screen each frame and records in RefsMemory what the input
 * handlers read back: the hit entries and each card's rectangles, content height and pitch.
 * Painting clears the hit list, lets the top bar add its entries, filters branches and tags, sizes
 * the cards from their shown rows and clamps every offset before any row is drawn; the row
 * painters then append their entries in drawing order. refs_hit_at searches that list, so it
 * answers for what the last paint laid out.
 */
#include "ui/references/refs_screen.hpp"

#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/scroll_bar.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "ui/references/refs_layout.hpp"
#include "ui/references/refs_rows.hpp"
#include "ui/references/refs_top_bar.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <string>

namespace git_client::ui {
namespace {

// Eight strips of 2 make a 16-high fade; a strip's alpha falls from 230 at the cut edge to 28 at
// step 7 (230 * 1 / 8 = 28.75, truncated).
constexpr int fade_steps = 8;
constexpr double fade_step = 2;
constexpr double fade_strength = 230;
constexpr double fade_side_inset = 2; // clear of the card's edge

// Rows run under a soft edge of the card's colour where more of them lie beyond it.
void paint_cut_fades(const PaintContext& paint, const orvo_ui::Rect& body, double offset,
                     double content) {
    // The upper fade shows only once the rows are scrolled, and the lower one only while the
    // offset is short of the limit, so a card whose rows all fit shows neither.
    const bool above = offset > 0;
    const bool below = offset < orvo_ui::scrolling::limit(content, body.h);
    for (int step = 0; step < fade_steps; ++step) {
        const auto alpha = static_cast<uint8_t>(fade_strength * (fade_steps - step) / fade_steps);
        const orvo_ui::Color colour = paint.theme.surface.with_alpha(alpha);
        // Step 0 lies on the body's edge and later steps move inward with lower alpha, so the fade
        // is darkest right at the cut.
        const double inset = fade_step * step;
        const double left = body.x + fade_side_inset;
        const double width = body.w - 2 * fade_side_inset;
        if (above)
            paint.scene.fill_rect({left, body.y + inset, width, fade_step}, colour);
        if (below)
            paint.scene.fill_rect({left, body.bottom() - inset - fade_step, width, fade_step},
                                  colour);
    }
}

struct CardPlan {
    std::string_view title;
    size_t count = 0; // rows shown
    size_t total = 0; // rows before the filter
    double pitch = 0;
    std::string_view filter;
    bool takes_filter = false;
};

// An unfiltered card shows "12"; a typed filter shows "3 of 12". Stashes and remotes always carry
// an empty filter, so they always show the plain total.
std::string count_text(const CardPlan& plan) {
    return plan.filter.empty() ? std::to_string(plan.total)
                               : fmt::format("{} of {}", plan.count, plan.total);
}

// The row of the marked entry among the rows shown, if it is one of them.
template <typename Entry, typename Marked>
std::optional<size_t> marked_row(const std::vector<const Entry*>& rows, Marked&& marked) {
    // The index is among the filtered rows, which is where the row is drawn, not its place in the
    // snapshot.
    const auto found =
        std::ranges::find_if(rows, [&](const Entry* entry) { return marked(*entry); });
    if (found == rows.end())
        return std::nullopt;
    return static_cast<size_t>(found - rows.begin());
}

// Draws the card's frame, its rows through `rows` (clipped to the body, with the body's offset)
// and what shows where the body is scrolled to: fades at the cut edges and the bar.
template <typename Rows>
void paint_card(const PaintContext& paint, const RefsCardView& view, const CardPlan& plan,
                double offset, bool focused, Rows&& rows) {
    paint_refs_card(paint, view.card, plan.title, count_text(plan));
    if (plan.takes_filter)
        paint_card_filter(paint, view.card, plan.filter, focused);
    // The clip covers rows, note and fades; the scroll bar and the focus outline come after it is
    // popped, so the outline lands over everything.
    paint.scene.push_clip(view.body);
    const CardBody body{view.body, offset};
    // The note covers only a filter that matched nothing; an unfiltered empty card is left to the
    // rows callback.
    if (plan.count == 0 && !plan.filter.empty())
        paint_card_note(paint, body, "No names match", plan.pitch);
    else
        rows(body);
    paint_cut_fades(paint, view.body, offset, view.content);
    paint.scene.pop_clip();
    orvo_ui::scrolling::paint_bar(paint.scene, paint.theme, view.body, offset, view.content,
                                  view.body.h);
    if (focused)
        paint_card_focus(paint, view.card);
}

} // namespace

void paint_refs_screen(const PaintContext& paint, const orvo_ui::Rect& area,
                       const RepoSnapshot& snapshot, bool branch_controls,
                       orvo_ui::TextInput& branch_input, RefsMemory& memory,
                       const RefsViewState& view) {
    // Cleared before the top bar and the row painters append to it, so no entry carries over from
    // an earlier frame.
    memory.area = area;
    memory.hits.clear();
    paint.scene.fill_rect(area, paint.theme.background);
    paint_refs_top_bar(paint, area, snapshot, branch_controls, branch_input, memory);

    // The filtered counts, not the totals, size the cards, so narrowing a filter shrinks what its
    // card needs.
    const std::vector<const BranchEntry*> branches =
        matching_names(snapshot.branches, view.branch_filter);
    const std::vector<const TagEntry*> tags = matching_names(snapshot.tags, view.tag_filter);
    const std::array<CardPlan, 4> plans = {{
        {"Branches", branches.size(), snapshot.branches.size(), branch_row_pitch,
         view.branch_filter, true},
        {"Tags", tags.size(), snapshot.tags.size(), tag_row_pitch(paint), view.tag_filter, true},
        {"Stashes", snapshot.stashes.size(), snapshot.stashes.size(), stash_row_pitch, {}, false},
        {"Remotes", snapshot.remotes.size(), snapshot.remotes.size(), remote_row_pitch, {}, false},
    }};
    std::array<double, 4> needed{};
    for (size_t i = 0; i < plans.size(); ++i)
        needed[i] = refs_card_height(plans[i].count, plans[i].pitch);
    const std::array<orvo_ui::Rect, 4> cards = refs_cards(area, needed).in_order();
    // Each view is stored before its offset is clamped against it, so the mark reveal below and
    // the input handlers read the same content and body height.
    for (size_t i = 0; i < plans.size(); ++i) {
        RefsCardView& card = memory.cards[i];
        card = {.card = cards[i],
                .body = card_body(cards[i]),
                .content = card_content_height(plans[i].count, plans[i].pitch),
                .pitch = plans[i].pitch,
                .filter = plans[i].takes_filter ? card_filter_box(cards[i]) : orvo_ui::Rect{}};
        // The snapshot or the window may have shrunk since the offset was set.
        view.offsets[i] = orvo_ui::scrolling::clamp(view.offsets[i], card.content, card.body.h);
    }

    // The row a request asked to see: scrolled into view once, marked while its card has focus.
    std::optional<size_t> mark_row;
    if (view.mark) {
        const CardMark& mark = *view.mark;
        mark_row =
            mark.card == RefsCard::Tags
                ? marked_row(tags, [&](const TagEntry& tag) { return tag.name == mark.name; })
                : marked_row(branches, [&](const BranchEntry& branch) {
                      return branch.name == mark.name && branch.is_remote == mark.remote;
                  });
        const auto i = static_cast<size_t>(mark.card);
        if (mark_row && mark.reveal) {
            const RefsCardView& card = memory.cards[i];
            // The top is taken in content terms (body at the origin, offset 0): row 3 at pitch 26
            // lies at 7 + 78 = 85, and the reveal moves the offset just far enough to bring 85 to
            // 111 into the body's height before clamping.
            const double top =
                card_row_top({0, 0, card.body.w, card.body.h}, *mark_row, card.pitch, 0);
            view.offsets[i] = orvo_ui::scrolling::clamp(
                orvo_ui::scrolling::reveal(view.offsets[i], top, top + card.pitch, card.body.h),
                card.content, card.body.h);
        }
        // Cleared whether or not the row was found, so a request scrolls for one frame at most.
        view.mark->reveal = false;
        // The mark belongs to the card's focus: it goes with it.
        if (view.focused != mark.card) {
            mark_row.reset();
            view.mark.reset();
        }
    }
    // The tint uses the card's pitch and the body's offset as its rows do, so it scrolls with the
    // marked row; it is painted before the rows, which draw over it.
    const auto paint_mark = [&](RefsCard which, const CardBody& body) {
        if (mark_row && view.focused == which)
            paint_marked_row(paint, body.rect,
                             card_row_top(body.rect, *mark_row,
                                          plans[static_cast<size_t>(which)].pitch, body.offset),
                             plans[static_cast<size_t>(which)].pitch);
    };

    const auto paint_nth = [&](RefsCard which, auto&& rows) {
        const auto i = static_cast<size_t>(which);
        paint_card(paint, memory.cards[i], plans[i], view.offsets[i], view.focused == which, rows);
    };
    // Only branches and stashes add entries, so the list runs top bar, branches, stashes, as the
    // memory expects.
    paint_nth(RefsCard::Branches, [&](const CardBody& body) {
        paint_mark(RefsCard::Branches, body);
        paint_branch_rows(paint, body, branches, view.armed_delete, memory.hits);
    });
    paint_nth(RefsCard::Tags, [&](const CardBody& body) {
        paint_mark(RefsCard::Tags, body);
        paint_tag_rows(paint, body, tags);
    });
    paint_nth(RefsCard::Stashes, [&](const CardBody& body) {
        paint_stash_rows(paint, body, snapshot.stashes, memory.hits);
    });
    paint_nth(RefsCard::Remotes,
              [&](const CardBody& body) { paint_remote_rows(paint, body, snapshot.remotes); });
}

std::optional<size_t> refs_hit_at(const RefsMemory& memory, orvo_ui::Point at) {
    // Rows scrolled out of view keep entries at their unclipped place; the in_view check stops a
    // press from reaching a hidden row, and the first match wins.
    const auto hit = std::ranges::find_if(memory.hits, [&](const RefsHit& entry) {
        return entry.in_view && entry.rect.contains(at);
    });
    if (hit == memory.hits.end())
        return std::nullopt;
    return static_cast<size_t>(hit - memory.hits.begin());
}

} // namespace git_client::ui
