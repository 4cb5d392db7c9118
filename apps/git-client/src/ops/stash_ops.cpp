#include "ops/stash_ops.hpp"

#include "core/git_handles.hpp"
#include "core/text.hpp"
#include "ops/index_steps.hpp"
#include "ops/open_repository.hpp"

#include <fmt/format.h>

namespace git_client {

Result<std::string> save_stash(const std::string& repo_path, const std::string& message) {
    const auto repo = open_repository(repo_path);
    if (!repo)
        return std::unexpected(repo.error());
    git_signature* raw_signature = nullptr;
    if (const int code = git_signature_default(&raw_signature, repo->get()); code < 0)
        return std::unexpected(libgit2_error(code, "no identity — set user.name and user.email"));
    const SignaturePtr signature(raw_signature);
    const std::string stored = trim(message).empty() ? "WIP" : message;
    git_oid id;
    const std::optional<timespec> before = index_file_time(repo->get());
    if (const int code =
            git_stash_save(&id, repo->get(), signature.get(), stored.c_str(), GIT_STASH_DEFAULT);
        code < 0)
        return std::unexpected(libgit2_error(code, "git stash push"));
    smudge_as_git_would(repo->get(), before);
    return short_id(git_oid_tostr_s(&id));
}

Status apply_stash(const std::string& repo_path, size_t index) {
    const auto repo = open_repository(repo_path);
    if (!repo)
        return std::unexpected(repo.error());
    const std::optional<timespec> before = index_file_time(repo->get());
    if (const int code = git_stash_apply(repo->get(), index, nullptr); code < 0)
        return std::unexpected(
            libgit2_error(code, fmt::format("git stash apply stash@{{{}}}", index)));
    smudge_as_git_would(repo->get(), before);
    return {};
}

} // namespace git_client
