#include "ops/index_steps.hpp"

#include <filesystem>

namespace git_client {

Result<IndexPtr> repository_index(git_repository* repo) {
    git_index* index = nullptr;
    if (const int code = git_repository_index(&index, repo); code < 0)
        return std::unexpected(libgit2_error(code));
    return IndexPtr(index);
}

Status write_index(git_index* index) {
    if (const int code = git_index_write(index); code < 0)
        return std::unexpected(libgit2_error(code));
    return {};
}

bool exists_in_workdir(git_repository* repo, const std::string& path) {
    const char* workdir = git_repository_workdir(repo);
    if (!workdir)
        return false;
    std::error_code ignored;
    return std::filesystem::exists(
        std::filesystem::symlink_status(std::filesystem::path(workdir) / path, ignored));
}

bool is_untracked(git_repository* repo, const std::string& path) {
    unsigned int flags = 0;
    if (git_status_file(&flags, repo, path.c_str()) < 0)
        return false;
    return (flags & GIT_STATUS_WT_NEW) != 0 && (flags & GIT_STATUS_INDEX_NEW) == 0;
}

Status add_to_index(git_index* index, const std::string& path) {
    if (const int code = git_index_add_bypath(index, path.c_str()); code < 0)
        return std::unexpected(libgit2_error(code, "git add " + path));
    return {};
}

} // namespace git_client
