// Operations on chosen added and deleted lines of one file, addressed as the window showed them:
// each chosen hunk with its lines, checked against the file's diff made again (ops/change_moves),
// so that nothing is written when the file changed since. A hunk is taken line by line as a hand
// edit of it in `git add -p` would take it.
#pragma once

#include "core/error.hpp"
#include "repo/shown_hunk.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace git_client {

struct SelectedLines {
    ShownHunk hunk; // the hunk as the window showed it
    // Positions in hunk.lines (0 is the header) of chosen added or deleted lines, ascending.
    std::vector<size_t> lines;

    bool operator==(const SelectedLines&) const = default;
};

struct LinesTarget {
    std::string path;
    // A staged rename's old path, as in HunkTarget.
    std::optional<std::string> old_path;
    // Ascending hunk index, each with at least one line.
    std::vector<SelectedLines> hunks;

    bool operator==(const LinesTarget&) const = default;
};

// Stages the chosen lines of the file's unstaged diff: a chosen added line is added, a chosen
// deleted line removed, the others stay as the index has them. With `unstage`, takes the chosen
// lines of its staged diff back out of the index: every other change of the staged diff stays.
// Only the index is written. Staging chosen lines of an untracked file adds it with just those
// lines; unstaging every line of an added file removes its entry, and staging every line of a
// deleted one removes it too.
[[nodiscard]] Status apply_lines(const std::string& repo_path, const LinesTarget& target,
                                 bool unstage);

// Reverts the chosen lines of the file's unstaged diff in the working tree: every other change
// stays. Only the working tree is written.
[[nodiscard]] Status discard_lines(const std::string& repo_path, const LinesTarget& target);

} // namespace git_client
