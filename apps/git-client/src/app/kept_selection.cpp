/*
 * Captures the selected change as area, path and index before an operation, then resolves it in
 * the new snapshot: by path first, then by position, then in the first non-empty area.
 */
#include "app/kept_selection.hpp"

#include "ops/demo_ops.hpp"

#include <algorithm>

namespace git_client {

std::optional<SelectionAnchor> anchor_of(const RepoSnapshot& snapshot,
                                         const ChangeSelection& selection) {
    if (!selection.area)
        return std::nullopt;
    const std::vector<ChangeEntry>& list = snapshot.list(*selection.area);
    // An index past the end names no entry, as index 3 in a three-entry list.
    if (selection.index >= list.size())
        return std::nullopt;
    return SelectionAnchor{*selection.area, list[selection.index].path, selection.index};
}

KeptSelection selection_after_move(const RepoSnapshot& snapshot,
                                   const std::optional<SelectionAnchor>& anchor) {
    if (anchor) {
        const std::vector<ChangeEntry>& list = snapshot.list(anchor->area);
        // Matching by path keeps the same file even when entries above it left the list.
        const auto same = std::ranges::find(list, anchor->path, &ChangeEntry::path);
        if (same != list.end())
            return {{anchor->area, static_cast<size_t>(same - list.begin())}, true};
        // With index 5 and a list now of 3, the clamp picks entry 2, the last.
        if (!list.empty())
            return {{anchor->area, std::min(anchor->index, list.size() - 1)}, false};
    }
    return {{first_non_empty_area(snapshot), 0}, false};
}

} // namespace git_client
