// The history beyond the loaded window: the commits that follow it in the same order.
#pragma once

#include "core/error.hpp"
#include "core/git_handles.hpp"
#include "repo/model.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace git_client {

struct HistoryPage {
    // The commits after the loaded ones, in the load's order, summarised and labelled as the
    // load summarises and labels them.
    std::vector<CommitSummary> commits;
    // No commit follows these.
    bool end = false;
};

// The `count` commits that follow `loaded` (the full ids the window shows, in its order) in the
// order a load walks (`git log --date-order HEAD --branches --remotes`). Fails when the history
// on disk no longer begins with `loaded`: the references moved since the window was loaded.
[[nodiscard]] Result<HistoryPage> read_history_after(git_repository* repo,
                                                     std::span<const std::string> loaded,
                                                     size_t count, int64_t now_utc_seconds);

} // namespace git_client
