// The four cards of the Branches & Remotes screen: the card frame with its title and count,
// and the rows of each card. Pressable rows append their entries to the hit list.
#pragma once

#include "repo/model.hpp"
#include "ui/frame/paint_context.hpp"
#include "ui/references/refs_memory.hpp"

#include <string_view>
#include <vector>

namespace git_client::ui {

// The raised card with its header: title, item count and the separator below them.
void paint_refs_card(const PaintContext& paint, const orvo_ui::Rect& card, std::string_view title,
                     size_t count);

// `armed_delete` names the branch whose deletion waits for its confirming press.
void paint_branch_rows(const PaintContext& paint, const orvo_ui::Rect& card,
                       const std::vector<BranchEntry>& branches, std::string_view armed_delete,
                       std::vector<RefsHit>& hits);
void paint_tag_rows(const PaintContext& paint, const orvo_ui::Rect& card,
                    const std::vector<TagEntry>& tags);
void paint_stash_rows(const PaintContext& paint, const orvo_ui::Rect& card,
                      const std::vector<StashEntry>& stashes, std::vector<RefsHit>& hits);
void paint_remote_rows(const PaintContext& paint, const orvo_ui::Rect& card,
                       const std::vector<RemoteEntry>& remotes);

} // namespace git_client::ui
