// Where the selection goes after an operation moved the change lists: a user staging hunk by
// hunk, or file by file down a list, keeps working where they were instead of being thrown back
// to the top.
#pragma once

#include "app/navigation_state.hpp"
#include "repo/model.hpp"

#include <cstddef>
#include <optional>
#include <string>

namespace git_client {

// The selected change before the operation, by identity and by place.
struct SelectionAnchor {
    ChangeArea area = ChangeArea::Unstaged;
    std::string path;
    size_t index = 0;

    bool operator==(const SelectionAnchor&) const = default;
};

// The entry `selection` names in `snapshot`; nothing when it names none.
[[nodiscard]] std::optional<SelectionAnchor> anchor_of(const RepoSnapshot& snapshot,
                                                       const ChangeSelection& selection);

struct KeptSelection {
    ChangeSelection selection;
    // The same file as before, still changed on the side it was shown: its diff keeps its place.
    bool same_file = false;

    bool operator==(const KeptSelection&) const = default;
};

// The same path in the same list while it is still there; else the entry that now stands at
// the anchor's position in that list, else that list's last entry; else the first entry of the
// first non-empty list (also without an anchor).
[[nodiscard]] KeptSelection selection_after_move(const RepoSnapshot& snapshot,
                                                 const std::optional<SelectionAnchor>& anchor);

} // namespace git_client
