// The details of the selected commit: summary, author, labelled rows, message and changed files.
#pragma once

#include "app/commit_changes_cache.hpp"
#include "repo/model.hpp"
#include "ui/frame/paint_context.hpp"
#include "ui/history/history_memory.hpp"

#include <optional>
#include <string>

namespace git_client::ui {

// The changed files section below the message.
struct DetailFiles {
    // The files as far as read; nothing while none are known.
    const CommitChangesView* changes = nullptr;
    // Whether the section shows at all: the demonstration's commits list files only where it
    // has them.
    bool shown = true;
    std::optional<size_t> cursor;
};

// The line above the files: how many, and what they are compared with.
[[nodiscard]] std::string files_heading(const CommitSummary& commit,
                                        const CommitChangesView* changes);
// The line below them while they are read, when they could not be read, or when there are none.
[[nodiscard]] std::optional<std::string> files_note(const CommitChangesView* changes);
// "+3 −1", or "binary" where git counts no lines.
[[nodiscard]] std::string file_counts(const CommitFile& file);
// The path, or "old → new" for a rename.
[[nodiscard]] std::string file_title(const CommitFile& file);

// Paints `commit` into `area`, everything shifted up by `scroll` (kept within the content), with
// the scroll bar while the content is taller than the area; with no commit only the empty
// surface. Records the file rows in view and the files' geometry in `memory`. Returns the
// content's full height, 0 without a commit.
double paint_commit_detail(const PaintContext& paint, const orvo_ui::Rect& area,
                           const CommitSummary* commit, const DetailFiles& files, double scroll,
                           HistoryMemory& memory);

} // namespace git_client::ui
