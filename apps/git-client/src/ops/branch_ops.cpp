#include "ops/branch_ops.hpp"

#include "core/git_handles.hpp"
#include "core/text.hpp"
#include "ops/index_steps.hpp"
#include "ops/open_repository.hpp"

namespace git_client {
namespace {

Result<CommitPtr> head_for_new_branch(git_repository* repo) {
    git_reference* raw_head = nullptr;
    if (const int code = git_repository_head(&raw_head, repo); code < 0)
        return std::unexpected(libgit2_error(code, "no HEAD to branch from"));
    const ReferencePtr head(raw_head);
    git_object* peeled = nullptr;
    if (const int code = git_reference_peel(&peeled, head.get(), GIT_OBJECT_COMMIT); code < 0)
        return std::unexpected(libgit2_error(code));
    return CommitPtr(reinterpret_cast<git_commit*>(peeled));
}

Status branch_at_head(const std::string& repo_path, const std::string& name) {
    const auto repo = open_repository(repo_path);
    if (!repo)
        return std::unexpected(repo.error());
    const auto start = head_for_new_branch(repo->get());
    if (!start)
        return std::unexpected(start.error());
    git_reference* created = nullptr;
    if (const int code = git_branch_create(&created, repo->get(), name.c_str(), start->get(), 0);
        code < 0)
        return std::unexpected(libgit2_error(code, "create branch " + name));
    const ReferencePtr owned(created);
    return {};
}

// A name that resolved through a reference moves HEAD to that reference, which libgit2 attaches
// only for a local branch (a tag or a remote-tracking branch detaches HEAD); anything else
// detaches HEAD at its commit.
Status move_head(git_repository* repo, git_reference* resolved, const git_commit* target) {
    int code = 0;
    if (resolved) {
        const char* ref_name = git_reference_name(resolved);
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

} // namespace

Status create_branch(const std::string& repo_path, const std::string& name, bool check_out) {
    if (trim(name).empty())
        return fail("empty branch name");
    if (auto created = branch_at_head(repo_path, name); !created)
        return created;
    if (!check_out)
        return {};
    return checkout_branch(repo_path, name);
}

Status checkout_branch(const std::string& repo_path, const std::string& name) {
    const auto repo = open_repository(repo_path);
    if (!repo)
        return std::unexpected(repo.error());
    git_object* raw_object = nullptr;
    git_reference* raw_reference = nullptr;
    if (const int code = git_revparse_ext(&raw_object, &raw_reference, repo->get(), name.c_str());
        code < 0)
        return std::unexpected(libgit2_error(code, "no such branch " + name));
    const ObjectPtr object(raw_object);
    const ReferencePtr reference(raw_reference);
    // Peeled first, so that a name of a tree or blob changes nothing.
    git_object* raw_commit = nullptr;
    if (const int code = git_object_peel(&raw_commit, object.get(), GIT_OBJECT_COMMIT); code < 0)
        return std::unexpected(libgit2_error(code));
    const CommitPtr target(reinterpret_cast<git_commit*>(raw_commit));

    git_checkout_options options = GIT_CHECKOUT_OPTIONS_INIT;
    options.checkout_strategy = GIT_CHECKOUT_SAFE;
    const std::optional<timespec> before = index_file_time(repo->get());
    if (const int code =
            git_checkout_tree(repo->get(), reinterpret_cast<git_object*>(target.get()), &options);
        code < 0)
        return std::unexpected(libgit2_error(code, "checkout tree for " + name));
    smudge_as_git_would(repo->get(), before);
    return move_head(repo->get(), reference.get(), target.get());
}

Status delete_branch(const std::string& repo_path, const std::string& name) {
    const auto repo = open_repository(repo_path);
    if (!repo)
        return std::unexpected(repo.error());
    git_reference* raw_head = nullptr;
    if (git_repository_head(&raw_head, repo->get()) == 0) {
        const ReferencePtr head(raw_head);
        if (name == git_reference_shorthand(head.get()))
            return fail("cannot delete the checked-out branch " + name);
    }
    git_reference* raw_branch = nullptr;
    if (const int code =
            git_branch_lookup(&raw_branch, repo->get(), name.c_str(), GIT_BRANCH_LOCAL);
        code < 0)
        return std::unexpected(libgit2_error(code, "no such local branch " + name));
    const ReferencePtr branch(raw_branch);
    if (const int code = git_branch_delete(branch.get()); code < 0)
        return std::unexpected(libgit2_error(code, "delete branch " + name));
    return {};
}

} // namespace git_client
