#include "ops/hunk_ops.hpp"

#include "core/git_handles.hpp"
#include "ops/head_commit.hpp"
#include "ops/hunk_selector.hpp"
#include "ops/index_steps.hpp"
#include "ops/open_repository.hpp"

#include <fmt/format.h>

namespace git_client {
namespace {

// The same comparison as the shown diff, so that hunk n here is hunk n there.
constexpr uint32_t shown_context_lines = 3;

// Diff options limited to one path. `path_holder` must outlive the options.
git_diff_options one_file_options(char*& path_holder, const std::string& path, uint32_t flags) {
    git_diff_options options = GIT_DIFF_OPTIONS_INIT;
    path_holder = const_cast<char*>(path.c_str());
    options.pathspec = {&path_holder, 1};
    options.context_lines = shown_context_lines;
    options.flags |= flags;
    return options;
}

Result<DiffPtr> index_to_workdir(git_repository* repo, git_index* index, const std::string& path,
                                 uint32_t flags, const std::string& failure) {
    char* path_holder = nullptr;
    const git_diff_options options = one_file_options(path_holder, path, flags);
    git_diff* diff = nullptr;
    if (const int code = git_diff_index_to_workdir(&diff, repo, index, &options); code < 0)
        return std::unexpected(libgit2_error(code, failure));
    return DiffPtr(diff);
}

// Reversed, so that applying one of its hunks to the index takes that change back out.
Result<DiffPtr> index_to_head(git_repository* repo, git_index* index, const std::string& path) {
    const auto tree = head_tree(repo);
    if (!tree)
        return std::unexpected(tree.error());
    char* path_holder = nullptr;
    const git_diff_options options = one_file_options(path_holder, path, GIT_DIFF_REVERSE);
    git_diff* diff = nullptr;
    if (const int code = git_diff_tree_to_index(&diff, repo, tree->get(), index, &options);
        code < 0)
        return std::unexpected(libgit2_error(code, "diff HEAD..index for unstage"));
    return DiffPtr(diff);
}

// The hunk is looked up before anything is applied. git_apply applies a deleted file whole
// without offering its hunk to the callback, and writes an added file even when none of its hunks
// was taken, so a check after the apply would both miss real hunks and come too late.
Status apply_one_hunk(git_repository* repo, git_diff* diff, git_apply_location_t location,
                      const std::string& path, size_t hunk_index, const std::string& failure) {
    HunkSelector selector(path, hunk_index);
    const auto hunks = selector.count_hunks(diff);
    if (!hunks)
        return std::unexpected(hunks.error());
    if (hunk_index >= *hunks)
        return fail(fmt::format("hunk {} not found for {}", hunk_index, path));
    const git_apply_options options = selector.apply_options();
    if (const int code = git_apply(repo, diff, location, &options); code < 0)
        return std::unexpected(libgit2_error(code, failure));
    return {};
}

Status stage_whole_file(git_repository* repo, const std::string& path) {
    const auto index = repository_index(repo);
    if (!index)
        return std::unexpected(index.error());
    if (auto added = add_to_index(index->get(), path); !added)
        return added;
    return write_index(index->get());
}

} // namespace

Status apply_hunk(const std::string& repo_path, const std::string& path, size_t hunk_index,
                  bool unstage) {
    const auto repo = open_repository(repo_path);
    if (!repo)
        return std::unexpected(repo.error());
    if (!unstage && is_untracked(repo->get(), path))
        return stage_whole_file(repo->get(), path);
    const auto index = repository_index(repo->get());
    if (!index)
        return std::unexpected(index.error());
    const auto diff =
        unstage ? index_to_head(repo->get(), index->get(), path)
                : index_to_workdir(repo->get(), index->get(), path,
                                   GIT_DIFF_INCLUDE_UNTRACKED | GIT_DIFF_RECURSE_UNTRACKED_DIRS,
                                   "diff index..workdir for stage");
    if (!diff)
        return std::unexpected(diff.error());
    const std::string failure =
        fmt::format("git apply {} hunk {} of {}", unstage ? "(reverse)" : "", hunk_index, path);
    return apply_one_hunk(repo->get(), diff->get(), GIT_APPLY_LOCATION_INDEX, path, hunk_index,
                          failure);
}

Status discard_hunk(const std::string& repo_path, const std::string& path, size_t hunk_index) {
    const auto repo = open_repository(repo_path);
    if (!repo)
        return std::unexpected(repo.error());
    const auto index = repository_index(repo->get());
    if (!index)
        return std::unexpected(index.error());
    // Reversed: from the working tree to the index, so its hunks undo the unstaged changes.
    const auto diff = index_to_workdir(repo->get(), index->get(), path, GIT_DIFF_REVERSE,
                                       "diff index..workdir for discard");
    if (!diff)
        return std::unexpected(diff.error());
    return apply_one_hunk(repo->get(), diff->get(), GIT_APPLY_LOCATION_WORKDIR, path, hunk_index,
                          fmt::format("git discard hunk {} of {}", hunk_index, path));
}

} // namespace git_client
