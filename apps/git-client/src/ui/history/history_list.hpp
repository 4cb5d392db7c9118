// The commit list of the History screen: rows with the commit graph, the selection and the
// row hit list of the frame.
#pragma once

#include "repo/model.hpp"
#include "ui/frame/paint_context.hpp"
#include "ui/history/history_layout.hpp"
#include "ui/history/history_memory.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace git_client::ui {

struct CommitListView {
    const std::vector<CommitSummary>& commits;
    const HistoryGraph& graph;
    double scroll = 0;
    size_t selected = 0; // nothing is selected when not below the number of commits
};

// Paints the rows in view and records every row's rectangle in `memory`.
void paint_commit_list(const PaintContext& paint, const orvo_ui::Rect& list,
                       const CommitListView& view, HistoryMemory& memory);

// Keeps what the wheel clamp and the arrow keys need of the rows' geometry, also while the list
// itself is hidden.
void record_list_metrics(const CommitListMetrics& metrics, HistoryMemory& memory);

// The row under a point of the last frame's list, if any.
[[nodiscard]] std::optional<size_t> commit_row_at(const HistoryMemory& memory, orvo_ui::Point at);

} // namespace git_client::ui
