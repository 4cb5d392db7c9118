/*
 * Answers whether committing the index would record something. It diffs HEAD's tree against the
 * index, and any changed path means yes. During a merge it answers yes without diffing, since a
 * commit then records the merge even when the tree is unchanged.
 */
#include "ops/commit_readiness.hpp"

#include "core/git_handles.hpp"
#include "ops/head_commit.hpp"
#include "ops/index_steps.hpp"
#include "ops/repository_scope.hpp"

namespace git_client {

Result<bool> has_changes_to_commit(const std::string& repo_path) {
    return with_repository(repo_path, [](git_repository* repo) -> Result<bool> {
        if (git_repository_state(repo) == GIT_REPOSITORY_STATE_MERGE)
            return true;
        const auto tree = head_tree(repo);
        if (!tree)
            return std::unexpected(tree.error());
        const auto index = repository_index(repo);
        if (!index)
            return std::unexpected(index.error());
        git_diff* raw_diff = nullptr;
        if (const int code =
                git_diff_tree_to_index(&raw_diff, repo, tree->get(), index->get(), nullptr);
            code < 0)
            return std::unexpected(libgit2_error(code, "diff HEAD..index"));
        const DiffPtr diff(raw_diff);
        return git_diff_num_deltas(diff.get()) > 0;
    });
}

} // namespace git_client
