/*
 * Resolves HEAD to its commit and that commit's tree, answering an empty handle instead of an
 * error when the branch is unborn.
 */
#include "ops/head_commit.hpp"

namespace git_client {

Result<CommitPtr> head_commit(git_repository* repo) {
    git_reference* raw_head = nullptr;
    const int code = git_repository_head(&raw_head, repo);
    // An unborn branch or a missing HEAD reference both mean there are no commits yet; any other
    // negative code goes back to the caller as an error.
    if (code == GIT_EUNBORNBRANCH || code == GIT_ENOTFOUND)
        return CommitPtr();
    if (code < 0)
        return std::unexpected(libgit2_error(code));
    const ReferencePtr head(raw_head);
    git_object* peeled = nullptr;
    if (const int peel = git_reference_peel(&peeled, head.get(), GIT_OBJECT_COMMIT); peel < 0)
        return std::unexpected(libgit2_error(peel));
    // Peeling to GIT_OBJECT_COMMIT yields a commit object, which the handle then owns.
    return CommitPtr(reinterpret_cast<git_commit*>(peeled));
}

Result<TreePtr> head_tree(git_repository* repo) {
    auto commit = head_commit(repo);
    if (!commit)
        return std::unexpected(std::move(commit.error()));
    if (!*commit)
        return TreePtr();
    git_tree* tree = nullptr;
    if (const int code = git_commit_tree(&tree, commit->get()); code < 0)
        return std::unexpected(libgit2_error(code));
    return TreePtr(tree);
}

} // namespace git_client
