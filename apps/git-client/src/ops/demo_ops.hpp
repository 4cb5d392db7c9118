// The operations of demonstration mode: with no repository behind it, the snapshot itself is
// edited in place.
#pragma once

#include "repo/model.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace git_client {

// Moves the entry at `position` of `area`'s list: a staged entry to the unstaged list, an
// unstaged or untracked one to the staged list (an untracked entry becomes an added file). A
// position past the end moves nothing.
void demo_toggle_file(RepoSnapshot& snapshot, ChangeArea area, size_t position);

// Moves every unstaged, then every untracked entry to the staged list, in list order.
void demo_stage_all(RepoSnapshot& snapshot);

// Moves every staged entry to the unstaged list.
void demo_unstage_all(RepoSnapshot& snapshot);

// Simulates committing the staged entries: they leave the staged list and become the files of a
// new top history entry, signed with the snapshot's identity at `now` (seconds since the epoch),
// which takes over HEAD and the current branch's label. Answers the new entry's id.
std::string demo_commit(RepoSnapshot& snapshot, const std::string& message, int64_t now);

// Simulates amending the top history entry: it takes `message` and the staged entries join its
// files; its author and time stay.
void demo_amend(RepoSnapshot& snapshot, const std::string& message);

// The list the selection goes to after a move: the first non-empty one of staged, unstaged,
// untracked (position 0 of it), or none when all are empty.
[[nodiscard]] std::optional<ChangeArea> first_non_empty_area(const RepoSnapshot& snapshot);

} // namespace git_client
