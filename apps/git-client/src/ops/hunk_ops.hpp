// Operations on one hunk of one file, addressed as the window showed it: its position in the
// file's diff and its lines. The diff is made again the way the window's was (repo/shown_diff);
// when the hunk found there is not the one shown, nothing is written. Only the hunk's lines move:
// a change of the file's mode stays where it is.
#pragma once

#include "core/error.hpp"
#include "repo/shown_hunk.hpp"

#include <optional>
#include <string>

namespace git_client {

struct HunkTarget {
    std::string path;
    // A staged rename's old path: the staged diff pairs the two sides as the window showed them.
    std::optional<std::string> old_path;
    ShownHunk shown;
};

// Stages the hunk of the file's unstaged diff, or with `unstage` takes the hunk of its staged
// diff back out of the index. Only the index is written. Staging any hunk of an untracked or
// newly added file stages the whole file.
[[nodiscard]] Status apply_hunk(const std::string& repo_path, const HunkTarget& hunk, bool unstage);

// Reverts the hunk of the file's unstaged diff in the working tree. Only the working tree is
// written.
[[nodiscard]] Status discard_hunk(const std::string& repo_path, const HunkTarget& hunk);

} // namespace git_client
