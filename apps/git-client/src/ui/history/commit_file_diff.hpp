// A file of the selected commit opened in the commit detail: a bar with the way back to the
// files, the file's name and counts, then its diff, read-only.
#pragma once

#include "orvo_ui/base/geometry.hpp"
#include "ui/frame/paint_context.hpp"

namespace git_client {
class GitClientApp;
}

namespace git_client::ui {

// Where the bar's parts go: the back button at its left, the title after it, the counts at its
// right.
struct CommitFileBarLayout {
    orvo_ui::Rect back;
    double title_left = 0;
    double title_width = 0;
    double counts_left = 0;
};
[[nodiscard]] CommitFileBarLayout
layout_commit_file_bar(const orvo_ui::Rect& bar, double back_label_width, double counts_width);

void draw_commit_file_diff(GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& area);

} // namespace git_client::ui
