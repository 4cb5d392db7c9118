#include "ops/hunk_ops.hpp"

#include "core/git_handles.hpp"
#include "ops/head_commit.hpp"
#include "ops/hunk_patch.hpp"
#include "ops/index_steps.hpp"
#include "ops/repository_scope.hpp"
#include "ops/workdir_file.hpp"
#include "repo/diff_parser.hpp"
#include "repo/diff_producer.hpp"
#include "repo/shown_diff.hpp"

#include <filesystem>
#include <fmt/format.h>
#include <vector>

namespace git_client {
namespace {

enum class HunkMove : uint8_t { Stage, Unstage, Discard };

// The comparison the window showed the file from, limited to the file (and a rename's old path).
Result<DiffPtr> shown_comparison(git_repository* repo, git_index* index, const HunkTarget& target,
                                 HunkMove move) {
    std::vector<char*> paths{const_cast<char*>(target.path.c_str())};
    if (target.old_path)
        paths.push_back(const_cast<char*>(target.old_path->c_str()));
    git_diff* raw = nullptr;
    if (move == HunkMove::Unstage) {
        const auto tree = head_tree(repo);
        if (!tree)
            return std::unexpected(tree.error());
        git_diff_options options = shown_staged_options();
        options.pathspec = {paths.data(), paths.size()};
        options.flags |= GIT_DIFF_DISABLE_PATHSPEC_MATCH;
        if (const int code = git_diff_tree_to_index(&raw, repo, tree->get(), index, &options);
            code < 0)
            return std::unexpected(libgit2_error(code, "diff HEAD..index for unstage"));
        DiffPtr diff(raw);
        const git_diff_find_options find = staged_rename_options();
        if (const int code = git_diff_find_similar(diff.get(), &find); code < 0)
            return std::unexpected(libgit2_error(code, "diff HEAD..index for unstage"));
        return diff;
    }
    git_diff_options options = shown_workdir_options();
    options.pathspec = {paths.data(), paths.size()};
    options.flags |= GIT_DIFF_DISABLE_PATHSPEC_MATCH;
    if (const int code = git_diff_index_to_workdir(&raw, repo, index, &options); code < 0)
        return std::unexpected(libgit2_error(code, move == HunkMove::Stage
                                                       ? "diff index..workdir for stage"
                                                       : "diff index..workdir for discard"));
    return DiffPtr(raw);
}

bool same_path(const char* side, const std::string& path) {
    return side && std::filesystem::path(side) == std::filesystem::path(path);
}

// The delta the window lists under the path: by its new side, or a deletion by its old side.
std::optional<size_t> delta_of(git_diff* diff, const std::string& path) {
    for (size_t i = 0; i < git_diff_num_deltas(diff); ++i) {
        const git_diff_delta* delta = git_diff_get_delta(diff, i);
        if (same_path(delta->new_file.path, path) ||
            (delta->status == GIT_DELTA_DELETED && same_path(delta->old_file.path, path)))
            return i;
    }
    return std::nullopt;
}

std::unexpected<Error> not_found(const HunkTarget& target) {
    return fail(fmt::format("hunk {} not found for {}", target.shown.index, target.path));
}

// The hunk at the shown position, checked against the lines that were shown there.
Status check_shown(git_patch* patch, const HunkTarget& target) {
    if (target.shown.index >= git_patch_num_hunks(patch))
        return not_found(target);
    const std::optional<ShownHunk> fresh =
        shown_hunk(file_diff(target.path, patch_text(patch)), target.shown.index);
    if (!fresh || *fresh != target.shown)
        return fail(fmt::format("{} changed since it was shown", target.path));
    return {};
}

std::vector<PatchHunk> hunks_of(git_patch* patch) {
    std::vector<PatchHunk> hunks(git_patch_num_hunks(patch));
    for (size_t h = 0; h < hunks.size(); ++h) {
        const git_diff_hunk* header = nullptr;
        size_t line_count = 0;
        if (git_patch_get_hunk(&header, &line_count, patch, h) != 0)
            continue;
        hunks[h].old_start = static_cast<size_t>(header->old_start);
        hunks[h].old_lines = static_cast<size_t>(header->old_lines);
        for (size_t l = 0; l < line_count; ++l) {
            const git_diff_line* line = nullptr;
            if (git_patch_get_line_in_hunk(&line, patch, h, l) != 0)
                continue;
            // The "no newline at end of file" markers are no lines: the line before them already
            // lacks its line feed.
            if (line->origin == GIT_DIFF_LINE_CONTEXT || line->origin == GIT_DIFF_LINE_ADDITION ||
                line->origin == GIT_DIFF_LINE_DELETION)
                hunks[h].lines.push_back(
                    {line->origin, std::string(line->content, line->content_len)});
        }
    }
    return hunks;
}

Result<std::string> blob_content(git_repository* repo, const git_oid& id) {
    git_blob* raw = nullptr;
    if (const int code = git_blob_lookup(&raw, repo, &id); code < 0)
        return std::unexpected(libgit2_error(code));
    const BlobPtr blob(raw);
    return std::string(static_cast<const char*>(git_blob_rawcontent(blob.get())),
                       static_cast<size_t>(git_blob_rawsize(blob.get())));
}

// The file's old side with the chosen hunks taken: hunk `index` alone when staging, every other
// one when unstaging or discarding.
Result<std::string> rebuilt(git_repository* repo, git_patch* patch, const git_diff_delta& delta,
                            size_t index, HunkMove move) {
    std::string old_side;
    if (delta.status != GIT_DELTA_ADDED) {
        auto content = blob_content(repo, delta.old_file.id);
        if (!content)
            return std::unexpected(content.error());
        old_side = std::move(*content);
    }
    return apply_hunks(old_side, hunks_of(patch), [&](size_t number) {
        return move == HunkMove::Stage ? number == index : number != index;
    });
}

Status put_in_index(git_index* index, const std::string& path, uint32_t mode,
                    const std::string& content) {
    git_index_entry entry{};
    entry.mode = mode;
    entry.path = path.c_str();
    if (const int code = git_index_add_from_buffer(index, &entry, content.data(), content.size());
        code < 0)
        return std::unexpected(libgit2_error(code));
    return {};
}

// Writes the index side of a staged or unstaged hunk. A deletion or an addition is a single hunk
// covering the whole file: moving it adds or removes the entry.
Status write_to_index(git_index* index, const git_diff_delta& delta, const std::string& path,
                      const std::string& content, HunkMove move) {
    const bool entry_goes = (move == HunkMove::Stage && delta.status == GIT_DELTA_DELETED) ||
                            (move == HunkMove::Unstage && delta.status == GIT_DELTA_ADDED);
    if (entry_goes) {
        if (const int code = git_index_remove_bypath(index, path.c_str()); code < 0)
            return std::unexpected(libgit2_error(code));
    } else {
        // The entry's mode stays: a mode change is no part of a hunk.
        const git_index_entry* existing = git_index_get_bypath(index, path.c_str(), 0);
        const uint32_t mode = existing ? existing->mode : delta.old_file.mode;
        if (auto put = put_in_index(index, path, mode, content); !put)
            return put;
    }
    return write_index(index);
}

bool applies_by_lines(const git_diff_delta& delta) {
    const auto text_mode = [](uint32_t mode) {
        return mode == 0 || mode == GIT_FILEMODE_BLOB || mode == GIT_FILEMODE_BLOB_EXECUTABLE ||
               mode == GIT_FILEMODE_LINK;
    };
    return delta.status != GIT_DELTA_TYPECHANGE && text_mode(delta.old_file.mode) &&
           text_mode(delta.new_file.mode);
}

Status stage_whole_file(git_index* index, const std::string& path) {
    if (auto added = add_to_index(index, path); !added)
        return added;
    return write_index(index);
}

Status move_hunk_in(git_repository* repo, git_index* index, const HunkTarget& target,
                    HunkMove move) {
    // Whatever its hunk, an untracked file is staged whole, as a file press would stage it.
    if (move == HunkMove::Stage && is_untracked(repo, target.path))
        return stage_whole_file(index, target.path);
    const auto diff = shown_comparison(repo, index, target, move);
    if (!diff)
        return std::unexpected(diff.error());
    const std::optional<size_t> position = delta_of(diff->get(), target.path);
    if (!position)
        return not_found(target);
    git_patch* raw_patch = nullptr;
    if (const int code = git_patch_from_diff(&raw_patch, diff->get(), *position); code < 0)
        return std::unexpected(libgit2_error(code));
    const PatchPtr patch(raw_patch);
    const git_diff_delta& delta = *git_diff_get_delta(diff->get(), *position);
    // An untracked file is no hunk of the working tree to revert: discarding it is the file's.
    if (move == HunkMove::Discard &&
        (delta.status == GIT_DELTA_UNTRACKED || delta.status == GIT_DELTA_ADDED))
        return not_found(target);
    if (auto shown = check_shown(patch.get(), target); !shown)
        return shown;

    const std::string failure =
        move == HunkMove::Discard
            ? fmt::format("git discard hunk {} of {}", target.shown.index, target.path)
            : fmt::format("git apply {} hunk {} of {}",
                          move == HunkMove::Unstage ? "(reverse)" : "", target.shown.index,
                          target.path);
    const auto with_failure = [&](Status status) -> Status {
        if (!status)
            return std::unexpected(std::move(status.error()).context(failure));
        return status;
    };
    if (move == HunkMove::Stage && delta.status == GIT_DELTA_ADDED)
        return with_failure(stage_whole_file(index, target.path));
    if (!applies_by_lines(delta))
        return with_failure(fail("a submodule or a type change has no hunks to move alone"));
    const auto content = rebuilt(repo, patch.get(), delta, target.shown.index, move);
    if (!content)
        return with_failure(std::unexpected(content.error()));
    if (move != HunkMove::Discard)
        return with_failure(write_to_index(index, delta, target.path, *content, move));
    const uint32_t mode =
        delta.status == GIT_DELTA_DELETED ? delta.old_file.mode : delta.new_file.mode;
    return with_failure(write_workdir_file(repo, target.path, *content, mode));
}

Status move_hunk(const std::string& repo_path, const HunkTarget& target, HunkMove move) {
    return with_repository_index_for_write(repo_path,
                                           [&](git_repository* repo, git_index* index) -> Status {
                                               return move_hunk_in(repo, index, target, move);
                                           });
}

} // namespace

Status apply_hunk(const std::string& repo_path, const HunkTarget& hunk, bool unstage) {
    return move_hunk(repo_path, hunk, unstage ? HunkMove::Unstage : HunkMove::Stage);
}

Status discard_hunk(const std::string& repo_path, const HunkTarget& hunk) {
    return move_hunk(repo_path, hunk, HunkMove::Discard);
}

} // namespace git_client
