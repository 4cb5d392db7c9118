// The Branches & Remotes screen: the top bar and the four cards, and what a press on it hits.
#pragma once

#include "app/navigation_state.hpp"
#include "orvo_ui/widgets/text_input.hpp"
#include "repo/model.hpp"
#include "ui/frame/paint_context.hpp"
#include "ui/references/refs_memory.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace git_client::ui {

// What the screen shows beyond the snapshot: the cards' scroll offsets (clamped here to what
// this frame's cards can scroll through), the card the keys scroll, and the branch whose
// deletion waits for its confirming press.
struct RefsViewState {
    std::array<double, 4>& offsets;
    std::optional<RefsCard> focused;
    std::string_view armed_delete;
};

// Paints the screen and rebuilds the hit list and card views of `memory` (hover is kept).
void paint_refs_screen(const PaintContext& paint, const orvo_ui::Rect& area,
                       const RepoSnapshot& snapshot, bool branch_controls,
                       orvo_ui::TextInput& branch_input, RefsMemory& memory,
                       const RefsViewState& view);

// The first entry in view of the last frame's hit list that contains the point.
[[nodiscard]] std::optional<size_t> refs_hit_at(const RefsMemory& memory, orvo_ui::Point at);

} // namespace git_client::ui
