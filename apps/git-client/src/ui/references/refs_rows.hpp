// The four cards of the Branches & Remotes screen: the card frame with its title and count,
// and the rows of each card. Pressable rows append their entries to the hit list.
#pragma once

#include "repo/model.hpp"
#include "ui/frame/paint_context.hpp"
#include "ui/references/refs_memory.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace git_client::ui {

// A card's body as this frame shows it: its rows start `offset` pixels above their unscrolled
// place and are clipped to `rect`.
struct CardBody {
    orvo_ui::Rect rect;
    double offset = 0;
};

// The raised card with its header: title, item count ("3 of 1008" while a filter narrows the
// rows) and the separator below them.
void paint_refs_card(const PaintContext& paint, const orvo_ui::Rect& card, std::string_view title,
                     std::string_view count);
// The filter of a card at the header's right end: the typed text with a caret while the card has
// the focus, else "Type to filter" while it is empty; nothing for an empty filter without focus.
void paint_card_filter(const PaintContext& paint, const orvo_ui::Rect& card,
                       std::string_view filter, bool focused);
// The tint behind the row that a request asked to see.
void paint_marked_row(const PaintContext& paint, const orvo_ui::Rect& body, double top,
                      double pitch);
// The note in place of the rows of a card that shows none ("No stashed changes").
void paint_card_note(const PaintContext& paint, const CardBody& body, std::string_view note,
                     double pitch);
// The accent outline of the card the keys scroll, drawn over its rows.
void paint_card_focus(const PaintContext& paint, const orvo_ui::Rect& card);

// Appends the entry of a row: clipped to the body while the row shows there, at its own place
// and out of view otherwise.
void add_row_hit(RefsHit hit, const orvo_ui::Rect& body, bool row_shown,
                 std::vector<RefsHit>& hits);

// The pitch of a tag row, which follows the height of the tag's pill.
[[nodiscard]] double tag_row_pitch(const PaintContext& paint);

// `armed_delete` names the branch whose deletion waits for its confirming press. Every branch
// gets its entries, rows out of view included; only rows in view are drawn.
void paint_branch_rows(const PaintContext& paint, const CardBody& body,
                       std::span<const BranchEntry* const> branches, std::string_view armed_delete,
                       std::vector<RefsHit>& hits);
void paint_tag_rows(const PaintContext& paint, const CardBody& body,
                    std::span<const TagEntry* const> tags);
void paint_stash_rows(const PaintContext& paint, const CardBody& body,
                      const std::vector<StashEntry>& stashes, std::vector<RefsHit>& hits);
void paint_remote_rows(const PaintContext& paint, const CardBody& body,
                       const std::vector<RemoteEntry>& remotes);

} // namespace git_client::ui
