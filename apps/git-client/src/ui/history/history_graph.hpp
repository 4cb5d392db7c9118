// The commit graph of the History list: edges between rows and the node of each commit.
#pragma once

#include "orvo_ui/base/color.hpp"
#include "orvo_ui/base/geometry.hpp"
#include "repo/model.hpp"
#include "ui/history/history_layout.hpp"

#include <cstdint>
#include <span>

namespace orvo_ui {
class Scene;
struct Theme;
} // namespace orvo_ui

namespace git_client::ui {

// Lanes cycle through six colours: the two graph colours between the status colours.
[[nodiscard]] orvo_ui::Color lane_colour(const orvo_ui::Theme& theme, uint64_t lane);

// Strokes the edges whose vertical span meets the list, each in the colour of its larger lane;
// `commits` tells where each row's node sits.
void paint_graph_edges(orvo_ui::Scene& scene, const orvo_ui::Theme& theme,
                       const GraphColumn& column, const orvo_ui::Rect& list, double scroll,
                       const CommitListMetrics& metrics, std::span<const GraphEdge> edges,
                       std::span<const CommitSummary> commits);

// A solid dot, or for a merge commit a larger ring with a hole in the window background.
void paint_commit_node(orvo_ui::Scene& scene, const orvo_ui::Theme& theme, orvo_ui::Point centre,
                       uint64_t lane, bool merge);

} // namespace git_client::ui
