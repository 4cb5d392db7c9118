// A hunk as the window showed it: what an operation on that hunk must still find in the file's
// diff when it runs, so that an edit made meanwhile is never taken for the change the user saw.
#pragma once

#include "repo/model.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace git_client {

struct ShownHunk {
    size_t index = 0;            // 0-based, in the order of the file's diff
    std::vector<DiffLine> lines; // its header line and every line up to the next hunk

    bool operator==(const ShownHunk&) const = default;
};

// Hunk `index` of `diff`; nothing when the diff has no such hunk.
[[nodiscard]] std::optional<ShownHunk> shown_hunk(const FileDiff& diff, size_t index);

} // namespace git_client
