// The details of the selected commit: summary, author, labelled rows, message and files.
#pragma once

#include "repo/model.hpp"
#include "ui/frame/paint_context.hpp"

namespace git_client::ui {

// Paints `commit` into `area`, everything shifted up by `scroll` (kept within the content), with
// the scroll bar while the content is taller than the area; with no commit only the empty
// surface. Returns the content's full height, 0 without a commit.
double paint_commit_detail(const PaintContext& paint, const orvo_ui::Rect& area,
                           const CommitSummary* commit, double scroll);

} // namespace git_client::ui
