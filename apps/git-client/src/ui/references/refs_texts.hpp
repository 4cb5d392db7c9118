// The texts of the Branches & Remotes screen that are made from the snapshot.
#pragma once

#include "repo/model.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace git_client::ui {

// In the order of the remote operations: fetch, pull, push.
inline constexpr std::array<std::string_view, 3> remote_button_labels = {"Fetch", "Pull", "Push"};

// The upstream of the current branch with its ahead and behind counts, "no upstream" in place
// of a missing upstream, or "detached" when no branch is current.
[[nodiscard]] std::string tracking_line(const std::vector<BranchEntry>& branches);

// What a tag's row shows of its message: the first line, never a signature block, which git
// appends to a signed tag's message; empty when the message is only a signature.
[[nodiscard]] std::string_view tag_note(std::string_view message);

// "stash@{2}".
[[nodiscard]] std::string stash_reference(uint64_t index);

} // namespace git_client::ui
