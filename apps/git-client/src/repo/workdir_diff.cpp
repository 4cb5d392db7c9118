#include "repo/workdir_diff.hpp"

#include "core/git_handles.hpp"
#include "repo/workdir_halves.hpp"

#include <functional>
#include <future>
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

// The second half, through a handle of its own: libgit2 handles are not shared between threads.
// Nothing when that handle sees another working tree or an index on disk that is no longer the
// one the first half compares.
std::optional<HalfDiff> diff_second_half(const std::string& git_dir, const std::string& workdir,
                                         const git_oid& checksum, const git_diff_options& options,
                                         const std::vector<std::string>& paths) {
    git_repository* raw_repo = nullptr;
    if (git_repository_open(&raw_repo, git_dir.c_str()) != 0)
        return std::nullopt;
    HalfDiff half{RepositoryPtr(raw_repo), nullptr};
    if (const char* seen = git_repository_workdir(raw_repo); !seen || workdir != seen)
        return std::nullopt;
    git_index* raw_index = nullptr;
    if (git_repository_index(&raw_index, raw_repo) != 0)
        return std::nullopt;
    const IndexPtr index(raw_index);
    const git_oid* read = git_index_checksum(index.get());
    git_diff* raw_diff = nullptr;
    if (!read || !git_oid_equal(read, &checksum) ||
        diff_within(&raw_diff, raw_repo, index.get(), options, paths) != 0)
        return std::nullopt;
    half.diff.reset(raw_diff);
    return half;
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
    const git_oid* checksum = git_index_checksum(index);
    const std::optional<WorkdirHalves> halves =
        workdir && checksum ? split_workdir(index, workdir) : std::nullopt;
    if (!halves)
        return whole();

    auto second =
        std::async(std::launch::async, diff_second_half, std::string(git_repository_path(repo)),
                   std::string(workdir), *checksum, std::cref(options), std::cref(halves->second));
    git_diff* raw_first = nullptr;
    const int first_result = diff_within(&raw_first, repo, index, options, halves->first);
    DiffPtr first(raw_first);
    std::optional<HalfDiff> other = second.get();
    if (first_result != 0 || !other || git_diff_merge(first.get(), other->diff.get()) != 0)
        return whole();
    return WorkdirComparison{std::move(first), std::move(other)};
}

} // namespace git_client
