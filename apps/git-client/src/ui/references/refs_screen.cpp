#include "ui/references/refs_screen.hpp"

#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "ui/references/refs_layout.hpp"
#include "ui/references/refs_rows.hpp"
#include "ui/references/refs_top_bar.hpp"

#include <algorithm>

namespace git_client::ui {
namespace {

// Rows stay inside their card.
template <typename Rows>
void paint_card(const PaintContext& paint, const orvo_ui::Rect& card, std::string_view title,
                size_t count, Rows&& rows) {
    paint_refs_card(paint, card, title, count);
    paint.scene.push_clip(card);
    rows();
    paint.scene.pop_clip();
}

} // namespace

void paint_refs_screen(const PaintContext& paint, const orvo_ui::Rect& area,
                       const RepoSnapshot& snapshot, bool branch_controls,
                       orvo_ui::TextInput& branch_input, RefsMemory& memory,
                       std::string_view armed_delete) {
    memory.area = area;
    memory.hits.clear();
    paint.scene.fill_rect(area, paint.theme.background);
    paint_refs_top_bar(paint, area, snapshot, branch_controls, branch_input, memory);

    const RefsCards cards = refs_cards(area);
    paint_card(paint, cards.branches, "Branches", snapshot.branches.size(), [&] {
        paint_branch_rows(paint, cards.branches, snapshot.branches, armed_delete, memory.hits);
    });
    paint_card(paint, cards.tags, "Tags", snapshot.tags.size(),
               [&] { paint_tag_rows(paint, cards.tags, snapshot.tags); });
    paint_card(paint, cards.stashes, "Stashes", snapshot.stashes.size(),
               [&] { paint_stash_rows(paint, cards.stashes, snapshot.stashes, memory.hits); });
    paint_card(paint, cards.remotes, "Remotes", snapshot.remotes.size(),
               [&] { paint_remote_rows(paint, cards.remotes, snapshot.remotes); });
}

std::optional<size_t> refs_hit_at(const RefsMemory& memory, orvo_ui::Point at) {
    const auto hit = std::ranges::find_if(
        memory.hits, [&](const RefsHit& entry) { return entry.rect.contains(at); });
    if (hit == memory.hits.end())
        return std::nullopt;
    return static_cast<size_t>(hit - memory.hits.begin());
}

} // namespace git_client::ui
