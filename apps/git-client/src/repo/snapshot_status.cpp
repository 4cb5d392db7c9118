// Steps 5 and 6 of a load: the change lists from the status list, then the two diffs
// handed to the diff producer.
#include "core/git_handles.hpp"
#include "core/text.hpp"
#include "repo/diff_producer.hpp"
#include "repo/snapshot_steps.hpp"

namespace git_client::snapshot_steps {
namespace {

// The path a side of a status entry is listed under: the delta's new-side path (for a rename the
// path after it; for anything else both sides name the same file), or its old-side path when
// the new side has none. Absent when the delta is missing or its path is empty or not UTF-8.
std::optional<std::string> side_path(const git_diff_delta* delta) {
    if (!delta)
        return std::nullopt;
    const char* path = delta->new_file.path ? delta->new_file.path : delta->old_file.path;
    if (!path || !*path || !is_valid_utf8(path))
        return std::nullopt;
    return std::string(path);
}

// The path before a rename, when it is readable text.
std::optional<std::string> renamed_from(const git_diff_delta* delta) {
    if (!delta || !delta->old_file.path || !*delta->old_file.path ||
        !is_valid_utf8(delta->old_file.path))
        return std::nullopt;
    return std::string(delta->old_file.path);
}

void append(std::vector<ChangeEntry>& list, std::string path, std::optional<std::string> old_path,
            ChangeArea area, ChangeKind kind) {
    ChangeEntry entry;
    entry.path = std::move(path);
    entry.old_path = std::move(old_path);
    entry.area = area;
    entry.kind = kind;
    list.push_back(std::move(entry));
}

// A conflicted path is listed once, among the unstaged changes (its area names its list); its
// other status bits make no further entry.
void add_conflicted(const git_status_entry& entry, RepoSnapshot& snapshot) {
    auto path = side_path(entry.index_to_workdir);
    if (!path)
        path = side_path(entry.head_to_index);
    if (path)
        append(snapshot.unstaged, std::move(*path), std::nullopt, ChangeArea::Unstaged,
               ChangeKind::Conflicted);
}

void add_index_side(const git_status_entry& entry, RepoSnapshot& snapshot) {
    // A rename with edits carries RENAMED and MODIFIED together: it is a rename (git shows "R"),
    // so RENAMED is tested first.
    const unsigned status = entry.status;
    ChangeKind kind;
    if (status & GIT_STATUS_INDEX_RENAMED)
        kind = ChangeKind::Renamed;
    else if (status & GIT_STATUS_INDEX_NEW)
        kind = ChangeKind::Added;
    else if (status & GIT_STATUS_INDEX_MODIFIED)
        kind = ChangeKind::Modified;
    else if (status & GIT_STATUS_INDEX_DELETED)
        kind = ChangeKind::Deleted;
    else
        return; // unchanged or a type change
    auto path = side_path(entry.head_to_index);
    if (!path)
        return;
    auto old_path = kind == ChangeKind::Renamed ? renamed_from(entry.head_to_index) : std::nullopt;
    append(snapshot.staged, std::move(*path), std::move(old_path), ChangeArea::Staged, kind);
}

void add_workdir_side(const git_status_entry& entry, RepoSnapshot& snapshot) {
    const unsigned status = entry.status;
    auto path = side_path(entry.index_to_workdir);
    if (!path)
        return;
    // As on the index side, a rename (with or without edits) is tested first.
    if (status & GIT_STATUS_WT_RENAMED)
        append(snapshot.unstaged, std::move(*path), renamed_from(entry.index_to_workdir),
               ChangeArea::Unstaged, ChangeKind::Renamed);
    else if (status & GIT_STATUS_WT_NEW)
        append(snapshot.untracked, std::move(*path), std::nullopt, ChangeArea::Untracked,
               ChangeKind::Untracked);
    else if (status & GIT_STATUS_WT_MODIFIED)
        append(snapshot.unstaged, std::move(*path), std::nullopt, ChangeArea::Unstaged,
               ChangeKind::Modified);
    else if (status & GIT_STATUS_WT_DELETED)
        append(snapshot.unstaged, std::move(*path), std::nullopt, ChangeArea::Unstaged,
               ChangeKind::Deleted);
    // type changes, unreadable and ignored files make no entry
}

} // namespace

bool read_status(git_repository* repo, RepoSnapshot& snapshot) {
    git_status_options options;
    if (git_status_options_init(&options, GIT_STATUS_OPTIONS_VERSION) != 0)
        return false;
    options.flags |= GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS |
                     GIT_STATUS_OPT_RENAMES_HEAD_TO_INDEX | GIT_STATUS_OPT_RENAMES_INDEX_TO_WORKDIR;
    git_status_list* raw = nullptr;
    if (git_status_list_new(&raw, repo, &options) != 0)
        return false;
    const StatusListPtr list(raw);
    const size_t count = git_status_list_entrycount(list.get());
    for (size_t i = 0; i < count; ++i) {
        const git_status_entry* entry = git_status_byindex(list.get(), i);
        if (!entry)
            continue;
        if (entry->status & GIT_STATUS_CONFLICTED) {
            add_conflicted(*entry, snapshot);
            continue;
        }
        add_index_side(*entry, snapshot);
        add_workdir_side(*entry, snapshot);
    }
    return true;
}

git_diff_find_options staged_rename_options() {
    git_diff_find_options options;
    git_diff_find_options_init(&options, GIT_DIFF_FIND_OPTIONS_VERSION);
    // git_status_list_new's find options (status without RENAMES_FROM_REWRITES, threshold 0 for
    // libgit2's 50 %). A type flag set means diff.renames is not consulted: renames are found
    // exactly when status finds them, so the staged list and the staged diff agree.
    options.flags = GIT_DIFF_FIND_FOR_UNTRACKED;
    return options;
}

void read_diffs(git_repository* repo, RepoSnapshot& snapshot, DiffTable& diffs) {
    // 6.1 the working tree, untracked files included. The patch printer skips untracked files
    // unless their content is asked for; it is, so that an untracked file's table entry shows it
    // as a new file, like the demonstration repository's untracked diffs.
    {
        git_diff_options options;
        git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
        options.flags |= GIT_DIFF_INCLUDE_UNTRACKED | GIT_DIFF_RECURSE_UNTRACKED_DIRS |
                         GIT_DIFF_SHOW_UNTRACKED_CONTENT;
        options.context_lines = 3;
        git_diff* raw = nullptr;
        if (git_diff_index_to_workdir(&raw, repo, nullptr, &options) == 0) {
            const DiffPtr diff(raw);
            produce(diff.get(), snapshot, diffs, false);
        }
    }
    // 6.2 HEAD against the index; with no HEAD every index entry shows as added
    {
        TreePtr head_tree;
        git_object* tree = nullptr;
        if (git_revparse_single(&tree, repo, "HEAD^{tree}") == 0)
            head_tree.reset(reinterpret_cast<git_tree*>(tree));
        git_diff_options options;
        git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
        options.context_lines = 3;
        git_diff* raw = nullptr;
        if (git_diff_tree_to_index(&raw, repo, head_tree.get(), nullptr, &options) == 0) {
            const DiffPtr diff(raw);
            const git_diff_find_options find = staged_rename_options();
            // Without renames found the diff is still produced, keyed by the old and new paths.
            (void)git_diff_find_similar(diff.get(), &find);
            produce(diff.get(), snapshot, diffs, true);
        }
        // A conflicted path is listed among the unstaged changes only; HEAD-to-index prints it
        // as a bare "deleted file" header, which `git diff --cached` does not show. Drop it.
        for (const ChangeEntry& entry : snapshot.unstaged)
            if (entry.kind == ChangeKind::Conflicted)
                diffs.erase(DiffKey{entry.path, true});
    }
}

} // namespace git_client::snapshot_steps
