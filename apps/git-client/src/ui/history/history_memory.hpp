// What the History list and the commit detail remember between frames for hit testing.
#pragma once

#include "orvo_ui/base/geometry.hpp"
#include "repo/model.hpp"
#include "ui/diff/diff_view_memory.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace git_client::ui {

// A row of the selected commit's changed files as drawn: which file, and where.
struct CommitFileRow {
    size_t index = 0;
    orvo_ui::Rect rect;

    bool operator==(const CommitFileRow&) const = default;
};

// The commit list under a filter: the matching commits, copied once per filter text, on a graph
// of one lane (their lines of descent run through commits the filter hides).
struct FilteredList {
    std::string text;
    size_t loaded = 0;
    uint64_t version = 0;
    std::vector<CommitSummary> commits;
    HistoryGraph graph;
};

struct HistoryMemory {
    // Where the commit list was drawn in the last frame; empty while it was hidden.
    orvo_ui::Rect list;
    // One rectangle per row of the list in list order, rows scrolled out of view included.
    std::vector<orvo_ui::Rect> rows;
    // Row height plus the gap below it, and the row alone, for the wheel clamp and for keeping
    // the selected row in view; 0 before the first frame of the History screen.
    double row_pitch = 0;
    double row_height = 0;
    // The commit detail's full height as last drawn, for its wheel clamp.
    double detail_content = 0;
    // The changed files in view, and where the first one's row lies in the detail's content
    // (unscrolled) and the step from one row to the next, to keep the files' cursor in view.
    std::vector<CommitFileRow> file_rows;
    double files_top = 0;
    double file_pitch = 0;
    // "Files", back from a file's diff; empty while the files show.
    orvo_ui::Rect back_button;
    // The open file's diff.
    DiffViewMemory commit_diff;
    FilteredList filtered;
    // The filter text the list was last drawn with.
    std::string drawn_filter;
};

} // namespace git_client::ui
