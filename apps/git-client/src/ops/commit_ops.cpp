#include "ops/commit_ops.hpp"

#include "core/git_handles.hpp"
#include "core/text.hpp"
#include "ops/head_commit.hpp"
#include "ops/index_steps.hpp"
#include "ops/repository_scope.hpp"
#include "ops/write_refusals.hpp"

#include <vector>

namespace git_client {
namespace {

Result<std::vector<git_oid>> merge_heads(git_repository* repo) {
    std::vector<git_oid> ids;
    if (git_repository_state(repo) != GIT_REPOSITORY_STATE_MERGE)
        return ids;
    const auto collect = [](const git_oid* id, void* payload) {
        static_cast<std::vector<git_oid>*>(payload)->push_back(*id);
        return 0;
    };
    if (const int code = git_repository_mergehead_foreach(repo, collect, &ids); code < 0)
        return std::unexpected(libgit2_error(code));
    return ids;
}

// HEAD's commit first, then the commits being merged in, as `git commit` records a merge.
Result<std::vector<CommitPtr>> parents_of_new_commit(git_repository* repo) {
    auto head = head_commit(repo);
    if (!head)
        return std::unexpected(std::move(head.error()));
    std::vector<CommitPtr> parents;
    if (!*head)
        return parents;
    parents.push_back(std::move(*head));
    const auto merged = merge_heads(repo);
    if (!merged)
        return std::unexpected(merged.error());
    for (const git_oid& id : *merged) {
        git_commit* parent = nullptr;
        if (const int code = git_commit_lookup(&parent, repo, &id); code < 0)
            return std::unexpected(libgit2_error(code));
        parents.emplace_back(parent);
    }
    return parents;
}

Result<TreePtr> index_tree(git_repository* repo) {
    const auto index = repository_index(repo);
    if (!index)
        return std::unexpected(index.error());
    if (git_index_has_conflicts(index->get()))
        return fail("cannot commit: resolve the conflicts first");
    git_oid tree_id;
    if (const int code = git_index_write_tree(&tree_id, index->get()); code < 0)
        return std::unexpected(libgit2_error(code, "write index tree"));
    git_tree* tree = nullptr;
    if (const int code = git_tree_lookup(&tree, repo, &tree_id); code < 0)
        return std::unexpected(libgit2_error(code));
    return TreePtr(tree);
}

} // namespace

Result<std::string> commit(const std::string& repo_path, const std::string& message) {
    if (trim(message).empty())
        return fail("empty commit message");
    return with_repository_for_index_write(
        repo_path, [&](git_repository* repo) -> Result<std::string> {
            git_signature* raw_signature = nullptr;
            if (const int code = git_signature_default(&raw_signature, repo); code < 0)
                return std::unexpected(
                    libgit2_error(code, "no committer identity — set user.name and user.email"));
            const SignaturePtr signature(raw_signature);
            // git locks HEAD as well as its branch to record the commit in HEAD's reflog.
            if (auto refused = refuse_if_reference_locked(repo, "HEAD"); !refused)
                return std::unexpected(refused.error());
            const auto tree = index_tree(repo);
            if (!tree)
                return std::unexpected(tree.error());
            const auto parents = parents_of_new_commit(repo);
            if (!parents)
                return std::unexpected(parents.error());
            std::vector<const git_commit*> parent_handles;
            for (const CommitPtr& parent : *parents)
                parent_handles.push_back(parent.get());

            git_oid id;
            if (const int code = git_commit_create(
                    &id, repo, "HEAD", signature.get(), signature.get(), nullptr, message.c_str(),
                    tree->get(), parent_handles.size(), parent_handles.data());
                code < 0)
                return std::unexpected(libgit2_error(code, "create commit"));
            // The merge is recorded now; leaving MERGE_HEAD behind would make the next commit a
            // merge too.
            if (parents->size() > 1)
                if (const int code = git_repository_state_cleanup(repo); code < 0)
                    return std::unexpected(libgit2_error(code));
            return short_id(git_oid_tostr_s(&id));
        });
}

} // namespace git_client
