// The Branches & Remotes screen: the top bar and the four cards, and what a press on it hits.
#pragma once

#include "orvo_ui/widgets/text_input.hpp"
#include "repo/model.hpp"
#include "ui/frame/paint_context.hpp"
#include "ui/references/refs_memory.hpp"

namespace git_client::ui {

// Paints the screen and rebuilds the hit list of `memory` (hover is kept).
void paint_refs_screen(const PaintContext& paint, const orvo_ui::Rect& area,
                       const RepoSnapshot& snapshot, bool branch_controls,
                       orvo_ui::TextInput& branch_input, RefsMemory& memory,
                       std::string_view armed_delete = {});

// The first entry of the last frame's hit list that contains the point.
[[nodiscard]] std::optional<size_t> refs_hit_at(const RefsMemory& memory, orvo_ui::Point at);

} // namespace git_client::ui
