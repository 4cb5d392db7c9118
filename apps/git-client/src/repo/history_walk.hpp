// The history window in libgit2's GIT_SORT_TOPOLOGICAL | GIT_SORT_TIME order, found from a
// commit-graph's generation numbers without visiting the whole history.
#pragma once

#include "core/git_handles.hpp"
#include "repo/commit_graph.hpp"

#include <optional>
#include <vector>

namespace git_client {

struct WalkedCommit {
    git_oid id;
    CommitPtr commit; // looked up while checking the graph against the object database
};

// The first `limit` commits that libgit2's walk yields after git_revwalk_push of each of
// `starts` (commit ids, in push order). Commits missing from the graph are read from the object
// database. Absent when the graph's answers cannot be trusted for this walk (generations that do
// not grow from parent to child, stored times or parents that differ from the objects, a commit
// that cannot be read): the caller then walks with libgit2.
[[nodiscard]] std::optional<std::vector<WalkedCommit>>
walk_with_generations(git_repository* repo, const CommitGraph& graph,
                      const std::vector<git_oid>& starts, size_t limit);

} // namespace git_client
