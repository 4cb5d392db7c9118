// The bar above the diff: the file's path (or rename), its line counts and "Discard file".
#pragma once

#include "ui/changes/changes_memory.hpp"
#include "ui/frame/paint_context.hpp"

namespace git_client {
class GitClientApp;
} // namespace git_client

namespace git_client::ui {

// The title of a change: its path, or "old  →  new" for a rename.
[[nodiscard]] std::string file_bar_title(const ChangeEntry& entry, const FileDiff& diff);

// The labels of the buttons that move and discard `count` chosen lines.
[[nodiscard]] std::string move_lines_label(size_t count, bool staged);
[[nodiscard]] std::string discard_lines_label(size_t count, bool armed);

// "Discard file" shows for unstaged and untracked changes of a real repository.
[[nodiscard]] bool shows_discard_file(const GitClientApp& app, const ChangeEntry& entry);

// Draws the bar for the selected change (or the hint when there is nothing to show) and records
// the "Discard file" button.
void paint_file_bar(const GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& bar,
                    const ChangeEntry* entry, const FileDiff* diff, ChangesMemory& memory);

} // namespace git_client::ui
