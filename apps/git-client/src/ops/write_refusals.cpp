#include "ops/write_refusals.hpp"

#include "core/git_handles.hpp"

#include <filesystem>
#include <memory>
#include <optional>

namespace git_client {
namespace {

using WorktreePtr = std::unique_ptr<git_worktree, handle_owners::FreeWith<git_worktree_free>>;

Result<std::filesystem::path> item_path(git_repository* repo, git_repository_item_t item) {
    GitBuf path;
    if (const int code = git_repository_item_path(path.get(), repo, item); code < 0)
        return std::unexpected(libgit2_error(code));
    return std::filesystem::path(path.str());
}

Status refuse_if_lock_exists(const std::filesystem::path& locked) {
    // The lock is the locked file's own name with ".lock" appended, so ".git/index" is guarded by
    // ".git/index.lock".
    const std::filesystem::path lock = locked.string() + ".lock";
    std::error_code ignored;
    // symlink_status counts a lock that is a dangling symlink as present; a status that cannot be
    // read counts as no lock.
    if (!std::filesystem::exists(std::filesystem::symlink_status(lock, ignored)))
        return {};
    return fail("'" + lock.string() +
                "' exists: another git process is running here, or one stopped and left it "
                "behind");
}

Status refuse_if_item_locked(git_repository* repo, git_repository_item_t item,
                             const std::string& relative) {
    const auto directory = item_path(repo, item);
    if (!directory)
        return std::unexpected(directory.error());
    // An empty `relative` checks the item itself, such as the index file; otherwise a reference
    // name like "refs/heads/topic" is joined below the item's directory.
    return refuse_if_lock_exists(relative.empty() ? *directory : *directory / relative);
}

std::string without_trailing_slash(std::string path) {
    // A lone "/" is kept so the path stays the root; "/src/wt/" becomes "/src/wt".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool head_is_on(git_repository* repo, const std::string& branch_ref) {
    git_reference* raw_head = nullptr;
    // A HEAD that cannot be read counts as not being on the branch.
    if (git_reference_lookup(&raw_head, repo, "HEAD") < 0)
        return false;
    const ReferencePtr head(raw_head);
    // A detached HEAD has no symbolic target, so it is never on a branch.
    const char* target = git_reference_symbolic_target(head.get());
    return target && branch_ref == target;
}

// The main worktree, seen from a linked one; nothing from the main worktree itself or a bare
// repository.
std::optional<std::string> main_worktree_on(git_repository* repo, const std::string& branch_ref) {
    if (!git_repository_is_worktree(repo))
        return std::nullopt;
    git_repository* raw_main = nullptr;
    // A linked worktree's common directory is the main repository's git directory; opening it
    // gives the main worktree's HEAD and working directory.
    if (git_repository_open(&raw_main, git_repository_commondir(repo)) < 0)
        return std::nullopt;
    const RepositoryPtr main_repo(raw_main);
    const char* workdir = git_repository_workdir(main_repo.get());
    // A main repository without a working directory has nothing checked out.
    if (!workdir || !head_is_on(main_repo.get(), branch_ref))
        return std::nullopt;
    return without_trailing_slash(workdir);
}

// A linked worktree other than `repo` itself.
std::optional<std::string> linked_worktree_on(git_repository* repo, const std::string& branch_ref) {
    GitStrArray names;
    if (git_worktree_list(names.get(), repo) < 0)
        return std::nullopt;
    // Listing from a linked worktree includes that worktree too; its git directory path is
    // compared so that `repo` never reports itself.
    const std::string own_gitdir = git_repository_path(repo);
    for (size_t i = 0; i < names.size(); ++i) {
        git_worktree* raw_worktree = nullptr;
        // A worktree that cannot be looked up or opened is skipped instead of failing the whole
        // check.
        if (git_worktree_lookup(&raw_worktree, repo, names[i]) < 0)
            continue;
        const WorktreePtr worktree(raw_worktree);
        git_repository* raw_linked = nullptr;
        if (git_repository_open_from_worktree(&raw_linked, worktree.get()) < 0)
            continue;
        const RepositoryPtr linked(raw_linked);
        if (git_repository_path(linked.get()) != own_gitdir && head_is_on(linked.get(), branch_ref))
            return without_trailing_slash(git_worktree_path(worktree.get()));
    }
    return std::nullopt;
}

} // namespace

Status refuse_if_index_locked(git_repository* repo) {
    return refuse_if_item_locked(repo, GIT_REPOSITORY_ITEM_INDEX, "");
}

Status refuse_if_reference_locked(git_repository* repo, const std::string& name) {
    // HEAD belongs to the worktree; every other reference is shared by all worktrees.
    return name == "HEAD" ? refuse_if_item_locked(repo, GIT_REPOSITORY_ITEM_GITDIR, name)
                          : refuse_if_item_locked(repo, GIT_REPOSITORY_ITEM_COMMONDIR, name);
}

Status refuse_if_packed_references_locked(git_repository* repo) {
    return refuse_if_item_locked(repo, GIT_REPOSITORY_ITEM_PACKED_REFS, "");
}

Status refuse_if_checked_out_elsewhere(git_repository* repo, const std::string& branch) {
    // The short name is made a full local reference: "topic" becomes "refs/heads/topic".
    const std::string branch_ref = "refs/heads/" + branch;
    std::optional<std::string> holder = main_worktree_on(repo, branch_ref);
    if (!holder)
        holder = linked_worktree_on(repo, branch_ref);
    if (!holder)
        return {};
    return fail("branch " + branch + " is already checked out at " + *holder);
}

} // namespace git_client
