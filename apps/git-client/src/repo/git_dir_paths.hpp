// Which of git's own files change what the window shows: the status, the branches, the history
// and the stashes. Everything else git writes (objects, locks, most logs, FETCH_HEAD,
// COMMIT_EDITMSG, ORIG_HEAD) is work in passing or a record nothing here displays.
#pragma once

#include <cstdint>
#include <string_view>

namespace git_client {

// What a watched git directory holds: a worktree's own files (HEAD, index, the state of a merge
// or a rebase), the files all worktrees share (references, config, the stash's reflog), or both
// for the main worktree, whose git directory is also the common one.
enum class GitDirRole : uint8_t { Own = 1, Common = 2, Both = 3 };

// Paths are relative to the git directory, "/" separated, without a leading "/".
[[nodiscard]] bool git_dir_change_matters(std::string_view relative, GitDirRole role);
// Whether the directory at `relative` ("" for the git directory itself) is watched: the
// references recursively, and the directories on the way to the stash's reflog and the
// repository's own exclude file.
[[nodiscard]] bool git_dir_directory_watched(std::string_view relative, GitDirRole role);
// Whether a change to `relative` changes which working-tree paths are ignored.
[[nodiscard]] bool git_dir_change_alters_ignores(std::string_view relative, GitDirRole role);

} // namespace git_client
