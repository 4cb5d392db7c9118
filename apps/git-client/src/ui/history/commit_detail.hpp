// The details of the selected commit: summary, author, labelled rows, message and files.
#pragma once

#include "repo/model.hpp"
#include "ui/frame/paint_context.hpp"

namespace git_client::ui {

// Paints `commit` into `area`, everything shifted up by `scroll`; with no commit only the
// empty surface.
void paint_commit_detail(const PaintContext& paint, const orvo_ui::Rect& area,
                         const CommitSummary* commit, double scroll);

} // namespace git_client::ui
