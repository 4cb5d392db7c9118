#include "repo/workdir_diff.hpp"

#include "core/git_handles.hpp"
#include "repo/workdir_halves.hpp"

#include <cstring>
#include <functional>
#include <future>
#include <git2/sys/repository.h>
#include <optional>
#include <string>
#include <vector>

namespace git_client {
namespace {

int diff_within(git_diff** out, git_repository* repo, git_index* index, git_diff_options options,
                const std::vector<std::string>& paths) {
    std::vector<char*> pointers;
    pointers.reserve(paths.size());
    for (const std::string& path : paths)
        pointers.push_back(const_cast<char*>(path.c_str()));
    options.pathspec = {pointers.data(), pointers.size()};
    options.flags |= GIT_DIFF_DISABLE_PATHSPEC_MATCH;
    return git_diff_index_to_workdir(out, repo, index, &options);
}

// A handle for the second half (libgit2 handles are not shared between threads) that sees the
// same working tree and compares it with the caller's index: comparing only reads an index,
// through a snapshot of its entries, so both halves read the one index at once instead of the
// second parsing the file again (on a large tree that costs as much as comparing a half, and
// doubles the memory the index takes). The new handle also reads it for its attribute lookups.
// libgit2 then counts the new handle as the index's owner, and no handle once it is freed; an
// index's owner only matters for writing it, which a load never does.
std::optional<RepositoryPtr> handle_for_second_half(git_repository* repo, git_index* index) {
    git_repository* raw = nullptr;
    if (git_repository_open(&raw, git_repository_path(repo)) != 0)
        return std::nullopt;
    RepositoryPtr second(raw);
    const char* seen = git_repository_workdir(raw);
    const char* workdir = git_repository_workdir(repo);
    if (!seen || !workdir || std::strcmp(seen, workdir) != 0 ||
        git_repository_set_index(raw, index) != 0)
        return std::nullopt;
    return second;
}

std::optional<HalfDiff> diff_second_half(RepositoryPtr repo, git_index* index,
                                         const git_diff_options& options,
                                         const std::vector<std::string>& paths) {
    git_diff* raw_diff = nullptr;
    if (diff_within(&raw_diff, repo.get(), index, options, paths) != 0)
        return std::nullopt;
    return HalfDiff{std::move(repo), DiffPtr(raw_diff)};
}

} // namespace

std::optional<WorkdirComparison> compare_index_with_workdir(git_repository* repo, git_index* index,
                                                            const git_diff_options& options) {
    const auto whole = [&]() -> std::optional<WorkdirComparison> {
        git_diff* raw = nullptr;
        if (git_diff_index_to_workdir(&raw, repo, index, &options) != 0)
            return std::nullopt;
        return WorkdirComparison{DiffPtr(raw), std::nullopt};
    };
    const char* workdir = git_repository_workdir(repo);
    const std::optional<WorkdirHalves> halves =
        workdir ? split_workdir(index, workdir) : std::nullopt;
    std::optional<RepositoryPtr> second_repo =
        halves ? handle_for_second_half(repo, index) : std::nullopt;
    if (!second_repo)
        return whole();

    auto second = std::async(std::launch::async, diff_second_half, std::move(*second_repo), index,
                             std::cref(options), std::cref(halves->second));
    git_diff* raw_first = nullptr;
    const int first_result = diff_within(&raw_first, repo, index, options, halves->first);
    DiffPtr first(raw_first);
    std::optional<HalfDiff> other = second.get();
    if (first_result != 0 || !other || git_diff_merge(first.get(), other->diff.get()) != 0)
        return whole();
    return WorkdirComparison{std::move(first), std::move(other)};
}

} // namespace git_client
