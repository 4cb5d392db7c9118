/*
 * Paints the commit graph of the history list: edge strokes and the node of each commit, both
 * coloured by lane through lane_colour. Edges are filtered with node_span and shaped by
 * edge_curve, so they end exactly on the nodes drawn at commit_node_y.
 */
#include "ui/history/history_graph.hpp"

#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/theme.hpp"

#include <algorithm>

namespace git_client::ui {
namespace {

constexpr double edge_width = 2;
constexpr double dot_radius = 5;
constexpr double merge_radius = 6.5;
constexpr double merge_hole_radius = 2;

} // namespace

orvo_ui::Color lane_colour(const orvo_ui::Theme& theme, uint64_t lane) {
    const orvo_ui::Color cycle[] = {theme.graph_1, theme.added,   theme.modified,
                                    theme.info,    theme.graph_2, theme.deleted};
    // The lane number wraps around the six colours. For example, lane 7 takes index 1, the added
    // colour.
    return cycle[lane % std::size(cycle)];
}

void paint_graph_edges(orvo_ui::Scene& scene, const orvo_ui::Theme& theme,
                       const GraphColumn& column, const orvo_ui::Rect& list, double scroll,
                       const CommitListMetrics& metrics, std::span<const GraphEdge> edges,
                       std::span<const CommitSummary> commits) {
    const NodeSpan view = node_span(list, scroll, metrics);
    for (const GraphEdge& edge : edges) {
        if (!view.meets(edge))
            continue;
        const EdgeCurve curve = edge_curve(column, list, scroll, metrics, edge, commits);
        // The larger lane colours the edge, so a curve between lanes 0 and 2 takes lane 2's
        // colour.
        const orvo_ui::Color colour = lane_colour(theme, std::max(edge.from_lane, edge.to_lane));
        // A curve is straight when both ends share a lane's x; otherwise it is stroked as a cubic
        // through its two control points.
        if (curve.straight)
            scene.stroke_line(curve.from, curve.to, edge_width, colour);
        else
            scene.stroke_cubic(curve.from, curve.control_1, curve.control_2, curve.to, edge_width,
                               colour);
    }
}

void paint_commit_node(orvo_ui::Scene& scene, const orvo_ui::Theme& theme, orvo_ui::Point centre,
                       uint64_t lane, bool merge) {
    const orvo_ui::Color colour = lane_colour(theme, lane);
    if (!merge) {
        scene.fill_circle(centre, dot_radius, colour);
        return;
    }
    scene.fill_circle(centre, merge_radius, colour);
    // The hole is painted after the ring, over its centre, in the background colour.
    scene.fill_circle(centre, merge_hole_radius, theme.background);
}

} // namespace git_client::ui
