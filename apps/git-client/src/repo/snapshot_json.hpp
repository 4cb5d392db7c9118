// The JSON form of a snapshot, its history graph and its diff table (the --snapshot output).
#pragma once

#include <string>

#include "repo/model.hpp"

namespace git_client {

[[nodiscard]] std::string snapshot_json(const RepoSnapshot& snapshot, const HistoryGraph& graph,
                                        const DiffTable& diffs);

} // namespace git_client
