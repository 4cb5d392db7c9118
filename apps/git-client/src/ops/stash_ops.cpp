/*
 * Saves and applies stashes, each inside with_repository_for_index_write, which refuses while the
 * index is locked. Both bracket the libgit2 call with index_file_time and smudge_as_git_would.
 * Applying also reads the index afterwards and fails when conflicts remain, since libgit2 reports
 * such an apply as a success.
 */
#include "ops/stash_ops.hpp"

#include "core/git_handles.hpp"
#include "core/text.hpp"
#include "ops/index_steps.hpp"
#include "ops/repository_scope.hpp"

#include <fmt/format.h>

namespace git_client {
namespace {

Status conflicts_left(git_repository* repo) {
    // The index is read afresh, so it reflects what git_stash_apply has just written.
    const auto index = repository_index(repo);
    if (!index)
        return std::unexpected(index.error());
    if (git_index_has_conflicts(index->get()))
        return fail("the stash conflicts with the files: resolve the conflicts");
    return {};
}

} // namespace

Result<std::string> save_stash(const std::string& repo_path, const std::string& message) {
    return with_repository_for_index_write(
        repo_path, [&](git_repository* repo) -> Result<std::string> {
            git_signature* raw_signature = nullptr;
            // The default signature comes from user.name and user.email in the repository's
            // configuration.
            if (const int code = git_signature_default(&raw_signature, repo); code < 0)
                return std::unexpected(
                    libgit2_error(code, "no identity — set user.name and user.email"));
            const SignaturePtr signature(raw_signature);
            // A whitespace-only message counts as blank, e.g. "  " is stored as WIP; any other
            // message is kept untrimmed.
            const std::string stored = trim(message).empty() ? "WIP" : message;
            git_oid id;
            const std::optional<timespec> before = index_file_time(repo);
            if (const int code =
                    git_stash_save(&id, repo, signature.get(), stored.c_str(), GIT_STASH_DEFAULT);
                code < 0)
                return std::unexpected(libgit2_error(code, "git stash push"));
            smudge_as_git_would(repo, before);
            // git_oid_tostr_s answers the full hex id in a buffer held by libgit2; short_id turns
            // it into the owned short form.
            return short_id(git_oid_tostr_s(&id));
        });
}

Status apply_stash(const std::string& repo_path, size_t index) {
    return with_repository_for_index_write(repo_path, [&](git_repository* repo) -> Status {
        // Doubled braces print literal braces: index 2 gives "git stash apply stash@{2}".
        const std::string failure = fmt::format("git stash apply stash@{{{}}}", index);
        const std::optional<timespec> before = index_file_time(repo);
        // With null options the stash is applied with libgit2's defaults, which leave its staged
        // changes unstaged.
        if (const int code = git_stash_apply(repo, index, nullptr); code < 0)
            return std::unexpected(libgit2_error(code, failure));
        smudge_as_git_would(repo, before);
        // The library writes a conflict with committed changes as git does, markers and all, but
        // calls it a success; git reports it.
        if (auto conflicts = conflicts_left(repo); !conflicts)
            return std::unexpected(std::move(conflicts.error()).context(failure));
        return {};
    });
}

} // namespace git_client
