// The two comparisons whose hunks the window shows, defined once: the hunk operations make them
// again to find the hunk that was pressed, so hunk n of the one must be hunk n of the other.
#pragma once

#include <cstdint>
#include <git2.h>

namespace git_client {

// git_status_list_new's flags for both of its comparisons.
inline constexpr uint32_t shown_diff_flags =
    GIT_DIFF_INCLUDE_TYPECHANGE | GIT_DIFF_INCLUDE_UNTRACKED | GIT_DIFF_RECURSE_UNTRACKED_DIRS;

// HEAD against the index, 3 context lines.
[[nodiscard]] git_diff_options shown_staged_options();

// The index against the working tree, 3 context lines; an untracked file's content is compared
// too, so that its entry shows it as a new file.
[[nodiscard]] git_diff_options shown_workdir_options();

// Rename detection for the staged comparison: exactly when status finds a rename, so that the
// staged list and the staged diff agree and a renamed entry's diff is keyed by its new path.
[[nodiscard]] git_diff_find_options staged_rename_options();

} // namespace git_client
