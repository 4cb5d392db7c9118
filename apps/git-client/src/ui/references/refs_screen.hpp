// The Branches & Remotes screen: the top bar and the four cards, and what a press on it hits.
#pragma once

#include "app/navigation_state.hpp"
#include "core/text.hpp"
#include "orvo_ui/widgets/text_input.hpp"
#include "repo/model.hpp"
#include "ui/frame/paint_context.hpp"
#include "ui/references/refs_memory.hpp"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace git_client::ui {

// What the screen shows beyond the snapshot: the cards' scroll offsets (clamped here to what
// this frame's cards can scroll through), the card the keys scroll, the branch whose deletion
// waits for its confirming press, the texts that narrow the Branches and Tags cards, and the row
// a request asked to see (scrolled into view here once).
struct RefsViewState {
    std::array<double, 4>& offsets;
    std::optional<RefsCard> focused;
    std::string_view armed_delete;
    std::string_view branch_filter;
    std::string_view tag_filter;
    std::optional<CardMark>& mark;
};

// The entries whose names hold `filter` (ignoring the case of ASCII letters), in their order.
template <typename Entry>
[[nodiscard]] std::vector<const Entry*> matching_names(const std::vector<Entry>& entries,
                                                       std::string_view filter) {
    std::vector<const Entry*> matching;
    matching.reserve(entries.size());
    for (const Entry& entry : entries)
        if (contains_ignoring_case(entry.name, filter))
            matching.push_back(&entry);
    return matching;
}

// Paints the screen and rebuilds the hit list and card views of `memory` (hover is kept).
void paint_refs_screen(const PaintContext& paint, const orvo_ui::Rect& area,
                       const RepoSnapshot& snapshot, bool branch_controls,
                       orvo_ui::TextInput& branch_input, RefsMemory& memory,
                       const RefsViewState& view);

// The first entry in view of the last frame's hit list that contains the point.
[[nodiscard]] std::optional<size_t> refs_hit_at(const RefsMemory& memory, orvo_ui::Point at);

} // namespace git_client::ui
