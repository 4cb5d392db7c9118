// One file's patch as bytes, and the content it makes of the old side when only some of its hunks
// are taken: staging a hunk takes it alone onto the index; unstaging or discarding one takes all
// the others onto the older side.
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

// `old_side` with every hunk for which `take(hunk number)` holds applied and the others left as
// they were. Fails when the lines under a taken hunk are not the ones it replaces.
[[nodiscard]] Result<std::string> apply_hunks(std::string_view old_side,
                                              const std::vector<PatchHunk>& hunks,
                                              const std::function<bool(size_t)>& take);

} // namespace git_client
