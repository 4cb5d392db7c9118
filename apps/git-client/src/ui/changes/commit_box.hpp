// The commit box at the bottom of the changes pane: who commits, the message's summary and
// description, the branch, the amend toggle and the "Commit" button.
#pragma once

#include "ui/changes/changes_layout.hpp"
#include "ui/changes/changes_memory.hpp"
#include "ui/frame/paint_context.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace git_client {
class GitClientApp;
} // namespace git_client

namespace git_client::ui {

// "Commit 3 files", "Commit 1 file", or plain "Commit" with nothing staged.
[[nodiscard]] std::string commit_button_label(size_t staged);
// Something is staged and the message is not blank.
[[nodiscard]] bool commit_enabled(size_t staged, std::string_view message);
// The summary's length in characters, shown once it passes the length a summary should keep to.
[[nodiscard]] size_t summary_length(std::string_view summary);
inline constexpr size_t summary_soft_limit = 50;
inline constexpr size_t summary_hard_limit = 72;
// "Name <e-mail>", or "Set git identity" while no user name is configured.
[[nodiscard]] std::string identity_text(std::string_view name, std::string_view email);

// Draws the box, lays out and draws the commit message input, and records the enabled button
// and the input in the pane hit list.
void paint_commit_box(GitClientApp& app, const PaintContext& paint, const PaneLayout& layout,
                      ChangesMemory& memory);

} // namespace git_client::ui
