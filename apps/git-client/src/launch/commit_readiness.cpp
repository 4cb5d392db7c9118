/*
 * Decides whether a commit would record anything. A repository in a merge counts as ready without
 * diffing. Otherwise HEAD's tree is diffed against the index, and any delta means yes. Unstaged
 * working-tree changes do not count.
 */
#include "launch/commit_readiness.hpp"

#include "core/git_handles.hpp"
#include "ops/head_commit.hpp"
#include "ops/index_steps.hpp"
#include "ops/open_repository.hpp"

namespace git_client {

Result<bool> has_changes_to_commit(const std::string& repo_path) {
    const auto repo = open_repository(repo_path);
    if (!repo)
        return std::unexpected(repo.error());
    if (git_repository_state(repo->get()) == GIT_REPOSITORY_STATE_MERGE)
        return true;
    const auto tree = head_tree(repo->get());
    if (!tree)
        return std::unexpected(tree.error());
    const auto index = repository_index(repo->get());
    if (!index)
        return std::unexpected(index.error());
    git_diff* raw_diff = nullptr;
    if (const int code =
            git_diff_tree_to_index(&raw_diff, repo->get(), tree->get(), index->get(), nullptr);
        code < 0)
        return std::unexpected(libgit2_error(code, "diff HEAD..index"));
    // DiffPtr owns the raw diff, so it is freed on every return after this point.
    const DiffPtr diff(raw_diff);
    return git_diff_num_deltas(diff.get()) > 0;
}

} // namespace git_client
