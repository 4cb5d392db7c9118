/*
 * Moves selected changed lines of one file between HEAD, the index and the working tree. Stage
 * copies working-tree changes into the index, Unstage takes staged changes back out, and Discard
 * reverts working-tree changes. Each move re-diffs just that file and finds its delta, then checks
 * that every hunk the window showed is still identical. It rebuilds the file from the diff's old
 * side with only the taken lines applied, and writes the result to the index or the working tree.
 * Untracked files staged whole and non-text deltas leave this line-level path early. Everything
 * runs with the repository and index that with_repository_index_for_write supplies.
 */
#include "ops/change_moves.hpp"

#include "core/git_handles.hpp"
#include "ops/head_commit.hpp"
#include "ops/index_steps.hpp"
#include "ops/repository_scope.hpp"
#include "ops/workdir_file.hpp"
#include "repo/diff_parser.hpp"
#include "repo/diff_producer.hpp"
#include "repo/shown_diff.hpp"

#include <filesystem>
#include <fmt/format.h>

namespace git_client {
namespace {

// The comparison the window showed the file from, limited to the file (and a rename's old path).
Result<DiffPtr> shown_comparison(git_repository* repo, git_index* index,
                                 const ChangeRequest& request, ChangeMove move) {
    // git_strarray holds char*, hence the casts. The strings belong to the request, outlive the
    // diff call and are only read as a pathspec.
    std::vector<char*> paths{const_cast<char*>(request.path.c_str())};
    // A rename's old path is included so that both of its sides reach rename detection.
    if (request.old_path)
        paths.push_back(const_cast<char*>(request.old_path->c_str()));
    git_diff* raw = nullptr;
    // Unstage compares HEAD's tree with the index; Stage and Discard compare the index with the
    // working tree.
    if (move == ChangeMove::Unstage) {
        const auto tree = head_tree(repo);
        if (!tree)
            return std::unexpected(tree.error());
        git_diff_options options = shown_staged_options();
        options.pathspec = {paths.data(), paths.size()};
        // With pattern matching disabled the paths are literal, so a file named "a*" matches only
        // itself.
        options.flags |= GIT_DIFF_DISABLE_PATHSPEC_MATCH;
        if (const int code = git_diff_tree_to_index(&raw, repo, tree->get(), index, &options);
            code < 0)
            return std::unexpected(libgit2_error(code, "diff HEAD..index for unstage"));
        DiffPtr diff(raw);
        // Rename detection runs on the finished diff, so a staged rename becomes one delta instead
        // of a deletion and an addition.
        const git_diff_find_options find = staged_rename_options();
        if (const int code = git_diff_find_similar(diff.get(), &find); code < 0)
            return std::unexpected(libgit2_error(code, "diff HEAD..index for unstage"));
        return diff;
    }
    git_diff_options options = shown_workdir_options();
    options.pathspec = {paths.data(), paths.size()};
    options.flags |= GIT_DIFF_DISABLE_PATHSPEC_MATCH;
    if (const int code = git_diff_index_to_workdir(&raw, repo, index, &options); code < 0)
        return std::unexpected(libgit2_error(code, move == ChangeMove::Stage
                                                       ? "diff index..workdir for stage"
                                                       : "diff index..workdir for discard"));
    return DiffPtr(raw);
}

// A null side never matches; otherwise the two are compared as filesystem paths rather than raw
// strings.
bool same_path(const char* side, const std::string& path) {
    return side && std::filesystem::path(side) == std::filesystem::path(path);
}

// The delta the window lists under the path: by its new side, or a deletion by its old side.
std::optional<size_t> delta_of(git_diff* diff, const std::string& path) {
    for (size_t i = 0; i < git_diff_num_deltas(diff); ++i) {
        const git_diff_delta* delta = git_diff_get_delta(diff, i);
        // Only deletions are matched by their old side, so a renamed file is found under its new
        // path.
        if (same_path(delta->new_file.path, path) ||
            (delta->status == GIT_DELTA_DELETED && same_path(delta->old_file.path, path)))
            return i;
    }
    return std::nullopt;
}

std::unexpected<Error> not_found(const ChangeRequest& request, size_t hunk) {
    return fail(fmt::format("hunk {} not found for {}", hunk, request.path));
}

// Used to name a hunk in the not-found message when the file has no delta at all; with nothing
// shown it reports hunk 0.
size_t first_shown_index(const ChangeRequest& request) {
    return request.shown.empty() ? 0 : request.shown.front().index;
}

// Each shown hunk at its position, checked against the lines that were shown there.
Status check_shown(git_patch* patch, const ChangeRequest& request) {
    // The fresh patch text is parsed, and each shown hunk is rebuilt from it with shown_hunk. Any
    // difference means the file changed after it was displayed, and nothing is written.
    const FileDiff fresh = file_diff(request.path, patch_text(patch));
    for (const ShownHunk& shown : request.shown) {
        // An index past the patch's hunk count is reported as not found rather than as changed.
        if (shown.index >= git_patch_num_hunks(patch))
            return not_found(request, shown.index);
        const std::optional<ShownHunk> made = shown_hunk(fresh, shown.index);
        if (!made || *made != shown)
            return fail(fmt::format("{} changed since it was shown", request.path));
    }
    return {};
}

std::vector<PatchHunk> hunks_of(git_patch* patch) {
    // There is one PatchHunk per libgit2 hunk, so hunk indices agree with those that take
    // receives. A hunk or line that libgit2 fails to return stays empty instead of shifting later
    // indices.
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

// Added and untracked files have no old blob, so rebuilding starts from an empty string.
bool has_old_side(const git_diff_delta& delta) {
    return delta.status != GIT_DELTA_ADDED && delta.status != GIT_DELTA_UNTRACKED;
}

// The file's old side with the taken changes applied.
Result<std::string> rebuilt(git_repository* repo, const git_diff_delta& delta,
                            const std::vector<PatchHunk>& hunks, const TakeLine& take) {
    std::string old_side;
    if (has_old_side(delta)) {
        auto content = blob_content(repo, delta.old_file.id);
        if (!content)
            return std::unexpected(content.error());
        old_side = std::move(*content);
    }
    return apply_changes(old_side, hunks, take);
}

// Whether `take` holds for every changed line (`every`) or for none of them (`!every`).
bool takes_all(const std::vector<PatchHunk>& hunks, const TakeLine& take, bool every) {
    for (size_t h = 0; h < hunks.size(); ++h)
        for (size_t l = 0; l < hunks[h].lines.size(); ++l)
            if (hunks[h].lines[l].origin != ' ' && take(h, l) != every)
                return false;
    return true;
}

Status put_in_index(git_index* index, const std::string& path, uint32_t mode,
                    const std::string& content) {
    // Only mode and path are set. git_index_add_from_buffer writes the blob and fills in the id
    // and size itself.
    git_index_entry entry{};
    entry.mode = mode;
    entry.path = path.c_str();
    if (const int code = git_index_add_from_buffer(index, &entry, content.data(), content.size());
        code < 0)
        return std::unexpected(libgit2_error(code));
    return {};
}

// Writes the index side. A deletion staged whole, or an addition of which nothing is left on
// HEAD's side once unstaged, adds or removes the entry.
Status write_to_index(git_index* index, const git_diff_delta& delta, const std::string& path,
                      const std::vector<PatchHunk>& hunks, const TakeLine& take,
                      const std::string& content, ChangeMove move) {
    // For example, staging all three lines of a deleted file removes the entry, while staging two
    // leaves the remaining line as content. For Unstage the rebuilt content is HEAD's side plus
    // the taken lines, so an addition with no line taken is removed instead of leaving an empty
    // entry.
    const bool entry_goes = (move == ChangeMove::Stage && delta.status == GIT_DELTA_DELETED &&
                             takes_all(hunks, take, true)) ||
                            (move == ChangeMove::Unstage && delta.status == GIT_DELTA_ADDED &&
                             takes_all(hunks, take, false));
    if (entry_goes) {
        if (const int code = git_index_remove_bypath(index, path.c_str()); code < 0)
            return std::unexpected(libgit2_error(code));
    } else {
        // The entry's mode stays: a mode change is no part of a hunk. A file new to the index
        // takes the working tree file's.
        const git_index_entry* existing = git_index_get_bypath(index, path.c_str(), 0);
        const uint32_t mode = existing              ? existing->mode
                              : has_old_side(delta) ? delta.old_file.mode
                                                    : delta.new_file.mode;
        if (auto put = put_in_index(index, path, mode, content); !put)
            return put;
    }
    // The index is written to disk after every move, whether an entry was removed or replaced.
    return write_index(index);
}

bool applies_by_lines(const git_diff_delta& delta) {
    // Mode 0 stands for an absent side, as in an addition or a deletion. A symbolic link counts
    // because its target is stored as blob text, while a submodule or a tree fails.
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

std::string failure_text(const ChangeRequest& request, ChangeMove move) {
    if (move == ChangeMove::Discard)
        return fmt::format("git discard {} of {}", request.what, request.path);
    return fmt::format("git apply{} {} of {}", move == ChangeMove::Unstage ? " (reverse)" : "",
                       request.what, request.path);
}

Status move_in(git_repository* repo, git_index* index, const ChangeRequest& request,
               ChangeMove move) {
    const bool stages_whole = move == ChangeMove::Stage && request.stage_new_file_whole;
    // An untracked file staged whole bypasses the diff and the shown-hunk check entirely.
    if (stages_whole && is_untracked(repo, request.path))
        return stage_whole_file(index, request.path);
    const auto diff = shown_comparison(repo, index, request, move);
    if (!diff)
        return std::unexpected(diff.error());
    const std::optional<size_t> position = delta_of(diff->get(), request.path);
    // A file that is gone from the diff is reported with the index of the first hunk that was
    // shown.
    if (!position)
        return not_found(request, first_shown_index(request));
    git_patch* raw_patch = nullptr;
    if (const int code = git_patch_from_diff(&raw_patch, diff->get(), *position); code < 0)
        return std::unexpected(libgit2_error(code));
    const PatchPtr patch(raw_patch);
    const git_diff_delta& delta = *git_diff_get_delta(diff->get(), *position);
    // An untracked file is no change of the working tree to revert: discarding it is the file's.
    if (move == ChangeMove::Discard && !has_old_side(delta))
        return not_found(request, first_shown_index(request));
    const std::string failure = failure_text(request, move);
    const auto with_failure = [&](Status status) -> Status {
        if (!status)
            return std::unexpected(std::move(status.error()).context(failure));
        return status;
    };
    // Before the shown hunks are looked for: a type change is shown as two files' hunks.
    if (!applies_by_lines(delta))
        return with_failure(fail("a submodule or a type change has no lines to move alone"));
    // A mismatch is returned as it is, without the git apply or discard context.
    if (auto shown = check_shown(patch.get(), request); !shown)
        return shown;
    // After its hunks are verified, an added file marked to stage whole is added as it stands,
    // without rebuilding it line by line.
    if (stages_whole && delta.status == GIT_DELTA_ADDED)
        return with_failure(stage_whole_file(index, request.path));
    const std::vector<PatchHunk> hunks = hunks_of(patch.get());
    const auto content = rebuilt(repo, delta, hunks, request.take);
    if (!content)
        return with_failure(std::unexpected(content.error()));
    // Stage and Unstage write the index; only Discard writes the working-tree file.
    if (move != ChangeMove::Discard)
        return with_failure(
            write_to_index(index, delta, request.path, hunks, request.take, *content, move));
    // A deleted file's new side has mode 0, so the old mode is used when the file is written back.
    const uint32_t mode =
        delta.status == GIT_DELTA_DELETED ? delta.old_file.mode : delta.new_file.mode;
    return with_failure(write_workdir_file(repo, request.path, *content, mode));
}

} // namespace

Status move_changes(const std::string& repo_path, const ChangeRequest& request, ChangeMove move) {
    return with_repository_index_for_write(repo_path,
                                           [&](git_repository* repo, git_index* index) -> Status {
                                               return move_in(repo, index, request, move);
                                           });
}

} // namespace git_client
