// One file's patch as bytes, and the content it makes of the old side when only some of its
// changed lines are taken: staging takes the chosen lines alone onto the index; unstaging or
// discarding takes all the others onto the older side.
#pragma once

#include "core/error.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace git_client {

struct PatchLine {
    char origin = ' ';   // ' ' context, '+' added, '-' deleted
    std::string content; // the line's bytes, with its line feed when it has one
};

struct PatchHunk {
    size_t old_start = 0; // as in the header: 1-based, or the line after which an insertion goes
    size_t old_lines = 0;
    std::vector<PatchLine> lines;
};

// Whether the change of line `line` (an index into the hunk's lines) of hunk `hunk` is taken.
// Asked of added and deleted lines only.
using TakeLine = std::function<bool(size_t hunk, size_t line)>;

// `old_side` with the taken changes applied and the others left as they were: a taken added line
// is inserted, a taken deleted line removed, an added line not taken left out and a deleted line
// not taken kept. Fails when the lines under a hunk with a taken change are not the ones it
// replaces.
// A kept line that had no line feed (the old side's last line) may be followed by an added line
// once only some changes are taken; it then takes the line ending of the lines around it as part
// of the change, since gluing the two into one line would make a line neither side has.
[[nodiscard]] Result<std::string>
apply_changes(std::string_view old_side, const std::vector<PatchHunk>& hunks, const TakeLine& take);

} // namespace git_client
