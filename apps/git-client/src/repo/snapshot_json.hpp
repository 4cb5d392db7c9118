// The JSON form of a snapshot, its history graph and its diff table (the --snapshot output).
#pragma once

#include "repo/model.hpp"

#include <string>

namespace git_client {

[[nodiscard]] std::string snapshot_json(const RepoSnapshot& snapshot, const HistoryGraph& graph,
                                        const DiffTable& diffs);

} // namespace git_client
