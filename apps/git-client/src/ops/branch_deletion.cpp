/*
 * Deletes a local branch after the checks git makes. The branch must not be checked out here or in
 * another worktree, and neither its reference nor the packed-references file may be locked. Unless
 * forced, its tip must also be reached by some other reference. Reachability is decided by a
 * revision walk that starts at the branch and hides the commits of every other local branch, tag
 * and remote-tracking branch, and of a detached HEAD. If the walk still yields a commit, deleting
 * would strand that work. Every libgit2 handle is owned by an RAII pointer and released on each
 * return.
 */
#include "core/git_handles.hpp"
#include "ops/branch_ops.hpp"
#include "ops/repository_scope.hpp"
#include "ops/write_refusals.hpp"

#include <string_view>

namespace git_client {
namespace {

// The references whose commits stay reachable once the branch is gone.
bool keeps_commits(std::string_view reference) {
    // References elsewhere, such as refs/stash or anything under refs/notes/, do not count as
    // keeping commits.
    for (const std::string_view kept : {"refs/heads/", "refs/tags/", "refs/remotes/"})
        if (reference.starts_with(kept))
            return true;
    return false;
}

Status hide_commit_of(git_revwalk* walk, git_reference* reference) {
    git_object* peeled = nullptr;
    // A tag of a tree or a blob keeps no commit.
    if (git_reference_peel(&peeled, reference, GIT_OBJECT_COMMIT) < 0)
        return {};
    const ObjectPtr commit(peeled);
    // Hiding a commit hides all its ancestors too, so the walk keeps only commits that are unique
    // to the branch.
    if (const int code = git_revwalk_hide(walk, git_object_id(commit.get())); code < 0)
        return std::unexpected(libgit2_error(code));
    return {};
}

Status hide_everything_but(git_repository* repo, git_revwalk* walk, std::string_view branch_ref) {
    git_reference_iterator* raw_iterator = nullptr;
    if (const int code = git_reference_iterator_new(&raw_iterator, repo); code < 0)
        return std::unexpected(libgit2_error(code));
    const ReferenceIteratorPtr iterator(raw_iterator);
    git_reference* raw_reference = nullptr;
    int code = 0;
    // git_reference_next returns 0 for each reference, GIT_ITEROVER at the end and a negative code
    // on failure. Each reference is wrapped at once, so it is freed even on an early return.
    while ((code = git_reference_next(&raw_reference, iterator.get())) == 0) {
        const ReferencePtr reference(raw_reference);
        const std::string_view name = git_reference_name(reference.get());
        // The branch itself must be skipped; hiding its own tip would always empty the walk and
        // report it merged.
        if (name != branch_ref && keeps_commits(name))
            if (auto hidden = hide_commit_of(walk, reference.get()); !hidden)
                return hidden;
    }
    if (code != GIT_ITEROVER)
        return std::unexpected(libgit2_error(code));
    // A detached HEAD is not a reference under refs/, so its commit is hidden here. An attached
    // HEAD names a branch the loop has already seen.
    if (git_repository_head_detached(repo) == 1) {
        git_reference* raw_head = nullptr;
        if (const int head_code = git_repository_head(&raw_head, repo); head_code < 0)
            return std::unexpected(libgit2_error(head_code));
        const ReferencePtr head(raw_head);
        return hide_commit_of(walk, head.get());
    }
    return {};
}

// Whether the branch's tip is a commit that nothing else reaches: deleting the branch, and its
// reflog with it, would leave that work findable only by its id.
Result<bool> has_unreachable_work(git_repository* repo, git_reference* branch) {
    git_revwalk* raw_walk = nullptr;
    if (const int code = git_revwalk_new(&raw_walk, repo); code < 0)
        return std::unexpected(libgit2_error(code));
    const RevwalkPtr walk(raw_walk);
    if (const int code = git_revwalk_push_ref(walk.get(), git_reference_name(branch)); code < 0)
        return std::unexpected(libgit2_error(code));
    if (auto hidden = hide_everything_but(repo, walk.get(), git_reference_name(branch)); !hidden)
        return std::unexpected(hidden.error());
    git_oid unreached;
    // One step is enough. GIT_ITEROVER means every commit of the branch is hidden, so a branch
    // whose tip is also on main yields false.
    const int code = git_revwalk_next(&unreached, walk.get());
    if (code == GIT_ITEROVER)
        return false;
    if (code < 0)
        return std::unexpected(libgit2_error(code));
    return true;
}

Status refuse_deletion(git_repository* repo, git_reference* branch, const std::string& name,
                       BranchDeletion mode) {
    // These refusals come before the force test, so they hold even for a forced deletion.
    if (auto free = refuse_if_checked_out_elsewhere(repo, name); !free)
        return free;
    if (auto free = refuse_if_reference_locked(repo, git_reference_name(branch)); !free)
        return free;
    if (auto free = refuse_if_packed_references_locked(repo); !free)
        return free;
    if (mode == BranchDeletion::Force)
        return {};
    const auto unreachable = has_unreachable_work(repo, branch);
    // A failure during the walk refuses the deletion rather than letting it go ahead.
    if (!unreachable)
        return std::unexpected(std::move(unreachable.error()).context("delete branch " + name));
    if (*unreachable)
        return fail("branch " + name + " is not fully merged");
    return {};
}

} // namespace

Status delete_branch(const std::string& repo_path, const std::string& name, BranchDeletion mode) {
    return with_repository(repo_path, [&](git_repository* repo) -> Status {
        git_reference* raw_head = nullptr;
        // When HEAD cannot be resolved, as on an unborn branch, this check is skipped and the
        // lookup below decides.
        if (git_repository_head(&raw_head, repo) == 0) {
            const ReferencePtr head(raw_head);
            // For an attached HEAD the shorthand is the branch name, so refs/heads/topic compares
            // as "topic".
            if (name == git_reference_shorthand(head.get()))
                return fail("cannot delete the checked-out branch " + name);
        }
        git_reference* raw_branch = nullptr;
        if (const int code = git_branch_lookup(&raw_branch, repo, name.c_str(), GIT_BRANCH_LOCAL);
            code < 0)
            return std::unexpected(libgit2_error(code, "no such local branch " + name));
        const ReferencePtr branch(raw_branch);
        if (auto refused = refuse_deletion(repo, branch.get(), name, mode); !refused)
            return refused;
        if (const int code = git_branch_delete(branch.get()); code < 0)
            return std::unexpected(libgit2_error(code, "delete branch " + name));
        return {};
    });
}

} // namespace git_client
