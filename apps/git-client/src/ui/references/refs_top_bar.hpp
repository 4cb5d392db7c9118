// The top bar of the Branches & Remotes screen: the head, its tracking state, the new branch
// input with its button and the remote buttons.
#pragma once

#include "orvo_ui/widgets/text_input.hpp"
#include "repo/model.hpp"
#include "ui/frame/paint_context.hpp"
#include "ui/references/refs_memory.hpp"

namespace git_client::ui {

// Appends the three remote buttons to `memory.hits` and records the "Branch" button; the
// branch input gets its rectangle (empty when left out) and is drawn when it has one.
void paint_refs_top_bar(const PaintContext& paint, const orvo_ui::Rect& area,
                        const RepoSnapshot& snapshot, bool branch_controls,
                        orvo_ui::TextInput& branch_input, RefsMemory& memory);

} // namespace git_client::ui
