/*
 * Builds and records commits of the index through libgit2, and reads back HEAD's message. commit
 * and amend_commit share commit_parts, which gets the committer and refuses a locked HEAD before
 * it writes the index's tree, so a refusal comes before any object is written. commit lets libgit2
 * move HEAD as it creates the commit, with HEAD's commit and any merge heads as parents.
 * amend_commit creates the commit without moving anything, reusing the old commit's parents and
 * author. It then moves HEAD's reference with move_head, and only while that reference still
 * points at the amended commit.
 */
#include "ops/commit_ops.hpp"

#include "core/git_handles.hpp"
#include "core/text.hpp"
#include "ops/head_commit.hpp"
#include "ops/index_steps.hpp"
#include "ops/repository_scope.hpp"
#include "ops/write_refusals.hpp"

#include <string>
#include <vector>

namespace git_client {
namespace {

Result<std::vector<git_oid>> merge_heads(git_repository* repo) {
    std::vector<git_oid> ids;
    // Outside a merge there are no merge heads, so the new commit gets HEAD as its only parent.
    if (git_repository_state(repo) != GIT_REPOSITORY_STATE_MERGE)
        return ids;
    // Called once for each MERGE_HEAD entry, with `ids` as the payload; returning 0 lets the walk
    // go on to the next entry.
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
    // A null commit means the branch is unborn: an empty parent list makes the new commit a root
    // commit, and merge heads are not read.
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
        // The merged commits follow HEAD's commit in the order libgit2 listed them.
        parents.emplace_back(parent);
    }
    return parents;
}

Result<TreePtr> index_tree(git_repository* repo) {
    const auto index = repository_index(repo);
    if (!index)
        return std::unexpected(index.error());
    // Refused before any tree is written, since a conflicted index holds several stages of a path
    // and a tree cannot record that.
    if (git_index_has_conflicts(index->get()))
        return fail("cannot commit: resolve the conflicts first");
    git_oid tree_id;
    // Writes tree objects for the index's entries into the object database and gives the root
    // tree's id, which is then looked up for git_commit_create.
    if (const int code = git_index_write_tree(&tree_id, index->get()); code < 0)
        return std::unexpected(libgit2_error(code, "write index tree"));
    git_tree* tree = nullptr;
    if (const int code = git_tree_lookup(&tree, repo, &tree_id); code < 0)
        return std::unexpected(libgit2_error(code));
    return TreePtr(tree);
}

// The configured identity, refused up front while HEAD is locked: git locks HEAD as well as its
// branch to record a commit in HEAD's reflog.
Result<SignaturePtr> committer_for_head(git_repository* repo) {
    git_signature* raw_signature = nullptr;
    // Reads the identity from the configuration; when it is missing the failure carries the hint
    // about user.name and user.email.
    if (const int code = git_signature_default(&raw_signature, repo); code < 0)
        return std::unexpected(
            libgit2_error(code, "no committer identity — set user.name and user.email"));
    SignaturePtr signature(raw_signature);
    // Checked after the signature, so a missing identity is reported first.
    if (auto refused = refuse_if_reference_locked(repo, "HEAD"); !refused)
        return std::unexpected(refused.error());
    return signature;
}

// These are borrowed pointers for git_commit_create's array argument, valid only while `commits`
// lives; create_commit keeps that vector alive for the whole call.
std::vector<const git_commit*> handles_of(const std::vector<CommitPtr>& commits) {
    std::vector<const git_commit*> handles;
    for (const CommitPtr& commit : commits)
        handles.push_back(commit.get());
    return handles;
}

Result<std::vector<CommitPtr>> parents_of(const git_commit* commit) {
    std::vector<CommitPtr> parents;
    // Parents are taken in the commit's own order, so an amended merge keeps its first parent
    // first.
    for (unsigned n = 0; n < git_commit_parentcount(commit); ++n) {
        git_commit* parent = nullptr;
        if (const int code = git_commit_parent(&parent, commit, n); code < 0)
            return std::unexpected(libgit2_error(code));
        parents.emplace_back(parent);
    }
    return parents;
}

// The message's first line, as git names a commit in a reflog entry.
std::string subject_of(const std::string& message) {
    // Without a line feed, find gives npos and the whole message is the subject; "Fix
    // typo\n\nDetails" gives "Fix typo".
    return std::string(message.substr(0, message.find('\n')));
}

// Moves HEAD's branch, or a detached HEAD itself, from `old_id` to `new_id`; libgit2 records the
// entry in HEAD's reflog as well as the branch's.
Status move_head(git_repository* repo, const git_oid& old_id, const git_oid& new_id,
                 const std::string& log_message) {
    git_reference* raw_head = nullptr;
    if (const int code = git_reference_lookup(&raw_head, repo, "HEAD"); code < 0)
        return std::unexpected(libgit2_error(code));
    const ReferencePtr head(raw_head);
    // A symbolic HEAD names its branch, such as refs/heads/main, and that branch is the reference
    // moved; a detached HEAD is moved itself.
    const char* name = git_reference_type(head.get()) == GIT_REFERENCE_SYMBOLIC
                           ? git_reference_symbolic_target(head.get())
                           : "HEAD";
    if (auto refused = refuse_if_reference_locked(repo, name); !refused)
        return refused;
    git_reference* raw_moved = nullptr;
    // Force is set, but the update happens only while the reference still holds `old_id`. If it
    // moved after the amended commit was read, this fails, nothing moves and the new commit stays
    // unreferenced.
    const int code = git_reference_create_matching(&raw_moved, repo, name, &new_id, 1, &old_id,
                                                   log_message.c_str());
    // Wrapped before the code is checked, so a returned reference is owned on both paths.
    const ReferencePtr moved(raw_moved);
    if (code < 0)
        return std::unexpected(libgit2_error(code, std::string("move ") + name));
    return {};
}

// What every new commit of the index needs: the committer (HEAD's reference lock refused first)
// and the index's tree.
Result<std::pair<SignaturePtr, TreePtr>> commit_parts(git_repository* repo) {
    auto signature = committer_for_head(repo);
    if (!signature)
        return std::unexpected(signature.error());
    // Taken after the committer, so a locked HEAD or a missing identity is refused before any tree
    // object is written.
    auto tree = index_tree(repo);
    if (!tree)
        return std::unexpected(tree.error());
    return std::pair{std::move(*signature), std::move(*tree)};
}

// Writes the commit; `update_ref` names the reference it moves, or nothing for none.
Result<git_oid> create_commit(git_repository* repo, const char* update_ref,
                              const git_signature* author, const git_signature* committer,
                              const std::string& message, const git_tree* tree,
                              const std::vector<CommitPtr>& parents) {
    std::vector<const git_commit*> handles = handles_of(parents);
    git_oid id;
    // No message encoding is passed (nullptr); author and committer may be the same signature, as
    // in commit.
    if (const int code = git_commit_create(&id, repo, update_ref, author, committer, nullptr,
                                           message.c_str(), tree, handles.size(), handles.data());
        code < 0)
        return std::unexpected(libgit2_error(code, "create commit"));
    return id;
}

} // namespace

Result<std::string> commit(const std::string& repo_path, const std::string& message) {
    // A message of only white space is refused, but an accepted message is recorded untrimmed.
    if (trim(message).empty())
        return fail("empty commit message");
    return with_repository_for_index_write(
        repo_path, [&](git_repository* repo) -> Result<std::string> {
            const auto parts = commit_parts(repo);
            if (!parts)
                return std::unexpected(parts.error());
            const auto& [signature, tree] = *parts;
            const auto parents = parents_of_new_commit(repo);
            if (!parents)
                return std::unexpected(parents.error());
            // Passing "HEAD" makes libgit2 move HEAD's branch, or a detached HEAD, to the new
            // commit as part of creating it.
            const auto made = create_commit(repo, "HEAD", signature.get(), signature.get(), message,
                                            tree.get(), *parents);
            if (!made)
                return std::unexpected(made.error());
            const git_oid id = *made;
            // The merge is recorded now; leaving MERGE_HEAD behind would make the next commit a
            // merge too.
            if (parents->size() > 1)
                if (const int code = git_repository_state_cleanup(repo); code < 0)
                    return std::unexpected(libgit2_error(code));
            return short_id(git_oid_tostr_s(&id));
        });
}

Result<std::string> amend_commit(const std::string& repo_path, const std::string& message) {
    if (trim(message).empty())
        return fail("empty commit message");
    return with_repository_for_index_write(
        repo_path, [&](git_repository* repo) -> Result<std::string> {
            auto head = head_commit(repo);
            if (!head)
                return std::unexpected(std::move(head.error()));
            // An unborn branch has no commit to replace.
            if (!*head)
                return fail("cannot amend: there is no commit yet");
            // Refused before any object is written: the amend takes the old commit's parents,
            // which would leave out the commits being merged.
            if (git_repository_state(repo) == GIT_REPOSITORY_STATE_MERGE)
                return fail("cannot amend in the middle of a merge: commit it or abort it first");
            const auto parts = commit_parts(repo);
            if (!parts)
                return std::unexpected(parts.error());
            const auto& [signature, tree] = *parts;
            const auto parents = parents_of(head->get());
            if (!parents)
                return std::unexpected(parents.error());
            // nullptr moves no reference, so move_head moves HEAD afterwards with the amend's
            // reflog message. The old commit's author signature is reused as it is, its time
            // included.
            const auto made = create_commit(repo, nullptr, git_commit_author(head->get()),
                                            signature.get(), message, tree.get(), *parents);
            if (!made)
                return std::unexpected(made.error());
            const git_oid id = *made;
            // The old commit's id is what HEAD's reference must still hold for the move to happen.
            if (auto moved = move_head(repo, *git_commit_id(head->get()), id,
                                       "commit (amend): " + subject_of(message));
                !moved)
                return std::unexpected(moved.error());
            return short_id(git_oid_tostr_s(&id));
        });
}

Result<std::optional<std::string>> last_commit_message(const std::string& repo_path) {
    return with_repository(repo_path,
                           [&](git_repository* repo) -> Result<std::optional<std::string>> {
                               auto head = head_commit(repo);
                               if (!head)
                                   return std::unexpected(std::move(head.error()));
                               if (!*head)
                                   return std::nullopt;
                               // The raw message is returned untouched, trailing line feeds
                               // included.
                               return std::string(git_commit_message_raw(head->get()));
                           });
}

} // namespace git_client
