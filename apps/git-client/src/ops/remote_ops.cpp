/*
 * Carries out fetch, fast-forward pull and push against a remote through libgit2. Each public
 * operation opens the repository with with_repository and picks a remote with choose_remote. Every
 * call that may reach the network goes through run_networked, which loads the repository
 * configuration, registers the transports and makes that configuration the thread's network
 * context while the call runs. Pull first runs fetch, which opens and releases the repository,
 * then reopens it to read the upstream the fetch just updated and fast-forward the working tree
 * and branch. Push installs a per-reference callback so that a refusal from the server fails the
 * whole operation.
 */
#include "ops/remote_ops.hpp"

#include "core/git_handles.hpp"
#include "core/text.hpp"
#include "ops/index_steps.hpp"
#include "ops/repository_scope.hpp"
#include "transport/callback_boundary.hpp"
#include "transport/network_context.hpp"
#include "transport/transport_bridge.hpp"

#include <algorithm>
#include <fmt/core.h>
#include <vector>

namespace git_client {
namespace {

// Every libgit2 call that may reach the network runs with the system's transports registered and
// with the repository's configuration as this thread's network context, where the transports
// look for it. `what` heads every failure of the operation.
template <typename NetworkCall>
Status run_networked(git_repository& repo, const std::string& what, NetworkCall&& call) {
    git_config* raw = nullptr;
    if (const int code = git_repository_config(&raw, &repo); code < 0)
        return std::unexpected(libgit2_error(code, what));
    // ConfigPtr owns the handle from here; it is moved into with_network_context so the transports
    // can reach the repository's settings while `call` runs.
    ConfigPtr config(raw);
    if (auto registered = ensure_transports_registered(); !registered)
        return std::unexpected(std::move(registered.error()).context(what));
    return with_network_context(std::move(config), [&]() -> Status {
        // `call` answers libgit2's raw code; only a negative one fails, and it is described here
        // under the same `what` heading.
        if (const int code = call(); code < 0)
            return std::unexpected(libgit2_error(code, what));
        return {};
    });
}

// Looks up a configured remote by name; a failure is headed by `what`, the operation's command
// text.
Result<RemotePtr> lookup_remote(git_repository& repo, const std::string& name,
                                const std::string& what) {
    git_remote* raw = nullptr;
    if (const int code = git_remote_lookup(&raw, &repo, name.c_str()); code < 0)
        return std::unexpected(libgit2_error(code, what));
    return RemotePtr(raw);
}

// The short name of the branch HEAD is on.
Result<std::string> head_branch(git_repository& repo, const std::string& no_head,
                                const std::string& detached) {
    git_reference* raw = nullptr;
    // Any libgit2 failure reading HEAD is reported as `no_head`, dropping libgit2's own code and
    // message.
    if (git_repository_head(&raw, &repo) < 0)
        return fail(no_head);
    const ReferencePtr head(raw);
    // A detached HEAD points at a commit rather than a branch, so there is no branch to pull into
    // or push from.
    if (!git_reference_is_branch(head.get()))
        return fail(detached);
    // The shorthand of refs/heads/main is main, the form later used to look up the local branch
    // and to build the push refspec.
    return std::string(git_reference_shorthand(head.get()));
}

// A server that refuses a reference reports a status for it; an accepted one reports none.
int fail_on_rejected_reference(const char* reference, const char* status, void*) {
    return guard_callback([&] {
        if (!status)
            return 0;
        // Recorded as libgit2's last error before GIT_EUSER is returned; the push then stops with
        // a negative code that run_networked turns into the failure.
        git_error_set_str(GIT_ERROR_NET,
                          fmt::format("remote rejected {}: {}", reference, status).c_str());
        return static_cast<int>(GIT_EUSER);
    });
}

// Moves the working tree and then the branch reference to `target`; the checkout comes first so
// that when local changes block it, the branch has not moved.
Status fast_forward(git_repository& repo, const std::string& branch, const git_oid& target) {
    git_reference* raw_reference = nullptr;
    if (const int code =
            git_reference_lookup(&raw_reference, &repo, ("refs/heads/" + branch).c_str());
        code < 0)
        return std::unexpected(libgit2_error(code));
    const ReferencePtr reference(raw_reference);
    git_object* raw_object = nullptr;
    if (const int code = git_object_lookup(&raw_object, &repo, &target, GIT_OBJECT_ANY); code < 0)
        return std::unexpected(libgit2_error(code));
    const ObjectPtr object(raw_object);
    git_checkout_options checkout = GIT_CHECKOUT_OPTIONS_INIT;
    // A safe checkout refuses to overwrite files that differ from HEAD, so local changes fail the
    // pull instead of being lost.
    checkout.checkout_strategy = GIT_CHECKOUT_SAFE;
    // Taken before the checkout and handed to smudge_as_git_would after it; the same pair brackets
    // every index-writing libgit2 call in these operations.
    const std::optional<timespec> before = index_file_time(&repo);
    if (const int code = git_checkout_tree(&repo, object.get(), &checkout); code < 0)
        return std::unexpected(libgit2_error(code, "cannot pull over local changes"));
    smudge_as_git_would(&repo, before);
    git_reference* raw_moved = nullptr;
    if (const int code =
            git_reference_set_target(&raw_moved, reference.get(), &target, "pull: fast-forward");
        code < 0)
        return std::unexpected(libgit2_error(code));
    // The moved reference is held only so that it is freed; the branch already points at `target`.
    const ReferencePtr moved(raw_moved);
    return {};
}

} // namespace

// Names that are not valid UTF-8 are dropped, so such a remote can be neither named nor picked.
// Example: remotes [upstream, origin] with no name give origin; [upstream, fork] give upstream,
// the first listed.
Result<std::string> choose_remote(git_repository& repo, const std::optional<std::string>& name) {
    GitStrArray listed;
    if (const int code = git_remote_list(listed.get(), &repo); code < 0)
        return std::unexpected(libgit2_error(code));
    std::vector<std::string> remotes;
    for (size_t i = 0; i < listed.size(); ++i)
        if (is_valid_utf8(listed[i]))
            remotes.emplace_back(listed[i]);
    const auto configured = [&](const std::string& wanted) {
        return std::ranges::find(remotes, wanted) != remotes.end();
    };
    if (name) {
        if (configured(*name))
            return *name;
        // An explicit name never falls back to another remote.
        return fail("no remote named " + *name);
    }
    if (configured("origin"))
        return std::string("origin");
    if (!remotes.empty())
        return remotes.front();
    return fail("no remotes configured");
}

Result<std::string> fetch(const std::string& repo_path, const std::optional<std::string>& remote) {
    return with_repository(repo_path, [&](git_repository* repo) -> Result<std::string> {
        auto name = choose_remote(*repo, remote);
        if (!name)
            return name;
        const std::string what = "git fetch " + *name;
        auto found = lookup_remote(*repo, *name, what);
        if (!found)
            return std::unexpected(found.error());
        GitStrArray refspecs;
        if (const int code = git_remote_get_fetch_refspecs(refspecs.get(), found->get()); code < 0)
            return std::unexpected(libgit2_error(code, what));
        git_fetch_options options = GIT_FETCH_OPTIONS_INIT;
        auto fetched = run_networked(*repo, what, [&] {
            // The null reflog message leaves libgit2 to write its default one.
            return git_remote_fetch(found->get(), refspecs.get(), &options, nullptr);
        });
        if (!fetched)
            return std::unexpected(fetched.error());
        // Answers the resolved name, which matters when `remote` was empty and a remote was picked
        // automatically.
        return name;
    });
}

Status pull(const std::string& repo_path, const std::optional<std::string>& remote) {
    // The fetch runs in its own repository session; reopening the repository afterwards reads the
    // remote-tracking references it updated.
    if (auto fetched = fetch(repo_path, remote); !fetched)
        return std::unexpected(fetched.error());
    return with_repository(repo_path, [&](git_repository* repo) -> Status {
        auto branch = head_branch(*repo, "no HEAD to pull into", "not on a branch — cannot pull");
        if (!branch)
            return std::unexpected(branch.error());

        git_reference* raw_local = nullptr;
        if (const int code = git_branch_lookup(&raw_local, repo, branch->c_str(), GIT_BRANCH_LOCAL);
            code < 0)
            return std::unexpected(libgit2_error(code));
        const ReferencePtr local(raw_local);
        git_reference* raw_upstream = nullptr;
        // Any failure here, including a branch with no configured upstream, is reported as the
        // missing upstream.
        if (git_branch_upstream(&raw_upstream, local.get()) < 0)
            return fail(fmt::format("branch {} has no upstream", *branch));
        const ReferencePtr upstream(raw_upstream);
        const git_oid* upstream_target = git_reference_target(upstream.get());
        // A symbolic upstream has no direct target; it is refused rather than resolved.
        if (!upstream_target)
            return fail("upstream has no target");
        const git_oid target = *upstream_target;

        git_annotated_commit* raw_commit = nullptr;
        if (const int code = git_annotated_commit_lookup(&raw_commit, repo, &target); code < 0)
            return std::unexpected(libgit2_error(code));
        const AnnotatedCommitPtr commit(raw_commit);
        const git_annotated_commit* heads[] = {commit.get()};
        git_merge_analysis_t analysis{};
        git_merge_preference_t preference{};
        // The analysis compares HEAD with the upstream as the only head; the preference it also
        // reads from configuration is not consulted.
        if (const int code = git_merge_analysis(&analysis, &preference, repo, heads, 1); code < 0)
            return std::unexpected(libgit2_error(code));
        // Up to date is checked first, so nothing is written when the branch already contains the
        // upstream.
        if (analysis & GIT_MERGE_ANALYSIS_UP_TO_DATE)
            return {};
        if (analysis & GIT_MERGE_ANALYSIS_FASTFORWARD)
            return fast_forward(*repo, *branch, target);
        // Every other outcome, a normal merge included, is refused, so pull never creates a merge
        // commit.
        return fail(fmt::format("non-fast-forward: {} has diverged from its upstream", *branch));
    });
}

Status push(const std::string& repo_path, const std::optional<std::string>& remote) {
    return with_repository(repo_path, [&](git_repository* repo) -> Status {
        // The branch is checked before the remote, so a detached HEAD fails with its own text even
        // when no remote exists.
        auto branch = head_branch(*repo, "no HEAD to push", "not on a branch — cannot push");
        if (!branch)
            return std::unexpected(branch.error());
        auto name = choose_remote(*repo, remote);
        if (!name)
            return std::unexpected(name.error());
        const std::string what = fmt::format("git push {} {}", *name, *branch);
        auto found = lookup_remote(*repo, *name, what);
        if (!found)
            return std::unexpected(found.error());

        git_push_options options = GIT_PUSH_OPTIONS_INIT;
        options.callbacks.push_update_reference = &fail_on_rejected_reference;
        // The same name on both sides, e.g. main gives refs/heads/main:refs/heads/main; with no
        // leading '+' the update is not forced.
        std::string refspec = fmt::format("refs/heads/{0}:refs/heads/{0}", *branch);
        // git_strarray takes non-const char*, so `refspec` stays alive in this scope and lends its
        // own buffer.
        char* refspecs[] = {refspec.data()};
        const git_strarray pushed{refspecs, 1};
        return run_networked(*repo, what,
                             [&] { return git_remote_push(found->get(), &pushed, &options); });
    });
}

} // namespace git_client
