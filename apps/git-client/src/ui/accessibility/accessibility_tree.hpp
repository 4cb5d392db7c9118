// The window's semantic nodes, built from the current state and the hit rectangles of the last
// frame, and the lookups that automation and the accessibility actions resolve ids with.
#pragma once

#include "app/navigation_state.hpp"
#include "orvo_ui/base/accessibility.hpp"
#include "orvo_ui/base/geometry.hpp"
#include "ui/references/refs_memory.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace git_client {
class GitClientApp;
} // namespace git_client

namespace git_client::ui {

// The top-level controls in reading order; a control not drawn in the last frame has no node,
// except the rows scrolled out of a list or card, which keep theirs.
[[nodiscard]] std::vector<orvo_ui::AccessNode> semantic_nodes(const GitClientApp& app);

// The rectangle of node `index` of semantic_nodes; nothing past the end.
[[nodiscard]] std::optional<orvo_ui::Rect> semantic_node_rect(const GitClientApp& app,
                                                              size_t index);

// The rectangle of the node with `node_id`; nothing when no such node is published.
[[nodiscard]] std::optional<orvo_ui::Rect> semantic_node_rect(const GitClientApp& app,
                                                              std::string_view node_id);

// The filters of the Branches and Tags cards, published as text inputs.
struct CardFilterNode {
    std::string_view node_id;
    std::string_view label;
    RefsCard card;
};
inline constexpr std::array<CardFilterNode, 2> card_filter_nodes = {{
    {"git.refs-filter:branches", "Filter branches", RefsCard::Branches},
    {"git.refs-filter:tags", "Filter tags", RefsCard::Tags},
}};

// The Branches & Remotes entry the node with `node_id` stands for, when that screen is shown.
[[nodiscard]] std::optional<RefsHit> refs_node_entry(const GitClientApp& app,
                                                     std::string_view node_id);

} // namespace git_client::ui
