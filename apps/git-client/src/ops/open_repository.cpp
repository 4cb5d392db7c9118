/*
 * Finds the repository at or above the given path, then opens it; both failures carry one message
 * naming the starting path.
 */
#include "ops/open_repository.hpp"

namespace git_client {

Result<RepositoryPtr> open_repository(const std::string& repo_path) {
    const std::string failure = "no git repository at or above " + repo_path;
    GitBuf found;
    // The 1 lets discovery cross file-system boundaries, and the null ceiling list sets no upper
    // stop.
    if (const int code = git_repository_discover(found.get(), repo_path.c_str(), 1, nullptr);
        code < 0)
        return std::unexpected(libgit2_error(code, failure));
    git_repository* raw = nullptr;
    if (const int code = git_repository_open(&raw, found.str().c_str()); code < 0)
        return std::unexpected(libgit2_error(code, failure));
    return RepositoryPtr(raw);
}

} // namespace git_client
