/*
 * Creates and checks out branches along one shared path. A name resolves to a local branch or,
 * failing that, to a revision peeled to a commit. refuse_checkout then applies git's refusals: a
 * locked index, unresolved conflicts, a locked HEAD, and a branch held by another worktree. After
 * that, checkout_files writes the commit's tree and move_head attaches or detaches HEAD. Files are
 * written before HEAD moves, so a refused or failed tree checkout leaves HEAD where it was. Each
 * public operation runs inside the callback of with_repository.
 */
#include "ops/branch_ops.hpp"

#include "core/git_handles.hpp"
#include "core/text.hpp"
#include "ops/branch_name.hpp"
#include "ops/index_steps.hpp"
#include "ops/repository_scope.hpp"
#include "ops/write_refusals.hpp"

namespace git_client {
namespace {

Error not_a_branch_name(const std::string& name) {
    return Error("'" + name + "' is not a valid branch name");
}

Result<CommitPtr> peel_to_commit(git_reference* reference) {
    git_object* peeled = nullptr;
    if (const int code = git_reference_peel(&peeled, reference, GIT_OBJECT_COMMIT); code < 0)
        return std::unexpected(libgit2_error(code));
    // Peeling to GIT_OBJECT_COMMIT guarantees a commit, which makes the cast valid. CommitPtr
    // takes ownership.
    return CommitPtr(reinterpret_cast<git_commit*>(peeled));
}

Result<CommitPtr> head_for_new_branch(git_repository* repo) {
    git_reference* raw_head = nullptr;
    // An unborn HEAD, as in a repository with no commits yet, has nothing to branch from and fails
    // here.
    if (const int code = git_repository_head(&raw_head, repo); code < 0)
        return std::unexpected(libgit2_error(code, "no HEAD to branch from"));
    const ReferencePtr head(raw_head);
    return peel_to_commit(head.get());
}

Status refuse_if_unmerged(git_repository* repo, const std::string& name) {
    const auto index = repository_index(repo);
    if (!index)
        return std::unexpected(index.error());
    // An index with conflict entries cannot be checked out over, whatever the target.
    if (git_index_has_conflicts(index->get()))
        return std::unexpected(
            Error("resolve the conflicts first").context("checkout tree for " + name));
    return {};
}

// What git refuses before a checkout of `name` writes files, index or HEAD. Onto a local branch
// (rather than detached at a revision) it also takes the branch not being another worktree's.
Status refuse_checkout(git_repository* repo, const std::string& name, bool onto_branch) {
    if (auto free = refuse_if_index_locked(repo); !free)
        return free;
    if (auto merged = refuse_if_unmerged(repo, name); !merged)
        return merged;
    if (auto free = refuse_if_reference_locked(repo, "HEAD"); !free)
        return free;
    // A detached checkout takes no branch, so another worktree holding that name does not matter.
    return onto_branch ? refuse_if_checked_out_elsewhere(repo, name) : Status();
}

// The local branch `name`, or nothing when there is none.
Result<ReferencePtr> local_branch(git_repository* repo, const std::string& name) {
    git_reference* raw_branch = nullptr;
    const int code = git_branch_lookup(&raw_branch, repo, name.c_str(), GIT_BRANCH_LOCAL);
    // Not finding the branch is no error here. The null ReferencePtr tells checkout_branch to try
    // the name as a revision.
    if (code == GIT_ENOTFOUND)
        return ReferencePtr();
    if (code < 0)
        return std::unexpected(libgit2_error(code, "no such branch " + name));
    return ReferencePtr(raw_branch);
}

// A name that is no local branch: what revision parsing makes of it (a tag, a remote-tracking
// branch, a commit id), peeled first so that a name of a tree or blob changes nothing.
Result<CommitPtr> other_revision(git_repository* repo, const std::string& name) {
    git_object* raw_object = nullptr;
    if (const int code = git_revparse_single(&raw_object, repo, name.c_str()); code < 0)
        return std::unexpected(libgit2_error(code, "no such branch " + name));
    const ObjectPtr object(raw_object);
    git_object* raw_commit = nullptr;
    if (const int code = git_object_peel(&raw_commit, object.get(), GIT_OBJECT_COMMIT); code < 0)
        return std::unexpected(libgit2_error(code));
    return CommitPtr(reinterpret_cast<git_commit*>(raw_commit));
}

Status checkout_files(git_repository* repo, const git_commit* target, const std::string& name) {
    git_checkout_options options = GIT_CHECKOUT_OPTIONS_INIT;
    // The safe strategy fails with a conflict rather than overwrite a locally modified file, which
    // is the refusal the header promises.
    options.checkout_strategy = GIT_CHECKOUT_SAFE;
    // The index file's time is read before the checkout rewrites the index, and is passed to
    // smudge_as_git_would afterwards.
    const std::optional<timespec> before = index_file_time(repo);
    if (const int code =
            git_checkout_tree(repo, reinterpret_cast<const git_object*>(target), &options);
        code < 0)
        return std::unexpected(libgit2_error(code, "checkout tree for " + name));
    smudge_as_git_would(repo, before);
    return {};
}

// HEAD goes onto the local branch, or, without one, is detached at the commit: attached to a tag
// or a remote-tracking branch it would let the next commit move that reference.
Status move_head(git_repository* repo, git_reference* branch, const git_commit* target) {
    int code = 0;
    if (branch) {
        const char* ref_name = git_reference_name(branch);
        if (!is_valid_utf8(ref_name))
            return fail("branch ref name is not valid UTF-8");
        code = git_repository_set_head(repo, ref_name);
    } else {
        code = git_repository_set_head_detached(repo, git_commit_id(target));
    }
    if (code < 0)
        return std::unexpected(libgit2_error(code));
    return {};
}

Status switch_to(git_repository* repo, git_reference* branch, const git_commit* target,
                 const std::string& name) {
    // A non-null branch means HEAD will be attached, and only then is the other-worktree check
    // made.
    if (auto refused = refuse_checkout(repo, name, branch != nullptr); !refused)
        return refused;
    if (auto written = checkout_files(repo, target, name); !written)
        return written;
    return move_head(repo, branch, target);
}

} // namespace

Status create_branch(const std::string& repo_path, const std::string& name, bool check_out) {
    // Empty or whitespace-only names fail before the repository is opened; all other invalid names
    // are checked inside it.
    if (trim(name).empty())
        return fail("empty branch name");
    return with_repository(repo_path, [&](git_repository* repo) -> Status {
        if (!is_valid_branch_name(name))
            return std::unexpected(not_a_branch_name(name).context("create branch " + name));
        const auto start = head_for_new_branch(repo);
        if (!start)
            return std::unexpected(start.error());
        // Refused before the branch exists, so that a refused checkout leaves no branch behind.
        if (check_out)
            if (auto refused = refuse_checkout(repo, name, true); !refused)
                return refused;
        git_reference* created = nullptr;
        // The force flag is 0, so an existing branch of that name makes libgit2 fail instead of
        // moving it.
        if (const int code = git_branch_create(&created, repo, name.c_str(), start->get(), 0);
            code < 0)
            return std::unexpected(libgit2_error(code, "create branch " + name));
        const ReferencePtr branch(created);
        if (!check_out)
            return {};
        // switch_to makes the same refusals again before it writes any file.
        return switch_to(repo, branch.get(), start->get(), name);
    });
}

Status checkout_branch(const std::string& repo_path, const std::string& name) {
    return with_repository(repo_path, [&](git_repository* repo) -> Status {
        // Even a revision must pass the branch-name rules. A tag such as v1.0 or "origin/main"
        // passes, but "HEAD~1" does not, since '~' is not allowed in a reference name.
        if (!is_valid_branch_name(name))
            return std::unexpected(not_a_branch_name(name).context("no such branch " + name));
        const auto branch = local_branch(repo, name);
        if (!branch)
            return std::unexpected(branch.error());
        // When no local branch exists, branch holds a null pointer, and passing it to switch_to
        // below detaches HEAD.
        const auto target = *branch ? peel_to_commit(branch->get()) : other_revision(repo, name);
        if (!target)
            return std::unexpected(target.error());
        return switch_to(repo, branch->get(), target->get(), name);
    });
}

Status checkout_remote_tracking(const std::string& repo_path, const std::string& name) {
    return with_repository(repo_path, [&](git_repository* repo) -> Status {
        git_reference* raw_reference = nullptr;
        // The name is mapped straight to refs/remotes/, so a local branch of the same name is
        // never consulted.
        const std::string ref_name = "refs/remotes/" + name;
        if (const int code = git_reference_lookup(&raw_reference, repo, ref_name.c_str()); code < 0)
            return std::unexpected(libgit2_error(code, "no such remote-tracking branch " + name));
        const ReferencePtr reference(raw_reference);
        const auto target = peel_to_commit(reference.get());
        if (!target)
            return std::unexpected(target.error());
        // A null branch detaches HEAD and skips the other-worktree check.
        return switch_to(repo, nullptr, target->get(), name);
    });
}

} // namespace git_client
