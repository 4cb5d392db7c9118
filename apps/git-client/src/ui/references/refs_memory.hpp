// What the Branches & Remotes screen remembers between frames for hit testing.
#pragma once

#include "orvo_ui/base/geometry.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace git_client::ui {

enum class RefsHitKind : uint8_t { RemoteButton = 0, Checkout = 1, Delete = 2, ApplyStash = 3 };

// A pressable part of the screen and what a press on it does.
struct RefsHit {
    RefsHitKind kind = RefsHitKind::RemoteButton;
    std::string branch;  // checkout and delete
    uint64_t number = 0; // remote button: 0 fetch, 1 pull, 2 push; apply: the stash index
    orvo_ui::Rect rect;
    bool remote = false; // checkout of a remote-tracking branch
    // A row scrolled out of its card keeps its entry, at its unclipped place, so that the
    // accessibility tree can still name it; only entries in view take presses.
    bool in_view = true;

    bool operator==(const RefsHit&) const = default;
};

// A card as the last frame laid it out, for the wheel and the scrolling keys.
struct RefsCardView {
    orvo_ui::Rect card;
    orvo_ui::Rect body;   // below the header: where the rows scroll
    double content = 0;   // the height the body scrolls through
    double pitch = 0;     // one row
    orvo_ui::Rect filter; // where its filter shows; empty for a card that takes none

    bool operator==(const RefsCardView&) const = default;
};

struct RefsMemory {
    // The content rectangle of the last frame.
    orvo_ui::Rect area;
    // In the order of `ScrollOffsets::cards`.
    std::array<RefsCardView, 4> cards;
    // Rebuilt every frame, in drawing order: remote buttons, branches, stashes.
    std::vector<RefsHit> hits;
    // Empty when the "Branch" button was not drawn.
    orvo_ui::Rect branch_button;
    // The entry of `hits` under the pointer at the last motion.
    std::optional<size_t> hovered;
};

} // namespace git_client::ui
