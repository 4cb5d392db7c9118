/*
 * Copies hunk `index` of a file's diff, from its header line up to the next hunk, along with that
 * index. An operation can then compare this copy with the diff as it stands when it runs.
 */
#include "repo/shown_hunk.hpp"

#include <algorithm>

namespace git_client {

std::optional<ShownHunk> shown_hunk(const FileDiff& diff, size_t index) {
    if (index >= diff.hunks.size())
        return std::nullopt;
    const DiffHunk& hunk = diff.hunks[index];
    // Both bounds are clamped to the line count, so a hunk reaching past the lines yields fewer
    // lines, or none.
    const size_t end = std::min<size_t>(hunk.end, diff.lines.size());
    const size_t start = std::min<size_t>(hunk.start, end);
    ShownHunk shown{.index = index, .lines = {}};
    shown.lines.assign(diff.lines.begin() + static_cast<std::ptrdiff_t>(start),
                       diff.lines.begin() + static_cast<std::ptrdiff_t>(end));
    return shown;
}

} // namespace git_client
