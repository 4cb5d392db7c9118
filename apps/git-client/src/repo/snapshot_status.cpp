// Steps 5 and 6 of a load: the change lists and the diff table, as git status and git diff show
// them. The working tree is scanned once: the two diffs are made as git_status_list_new makes
// them, its entries are paired from them, and the same diffs are printed for the table. The
// reference load (and a repository the single scan cannot serve) takes the status list and then
// two more diffs. Either way the entries libgit2 reports but git does not (files outside a sparse
// checkout, files added with intent to add) are corrected with the index's marks.
#include "core/git_handles.hpp"
#include "core/text.hpp"
#include "repo/conflict_text.hpp"
#include "repo/diff_producer.hpp"
#include "repo/index_marks.hpp"
#include "repo/shown_diff.hpp"
#include "repo/snapshot_steps.hpp"
#include "repo/staged_scope.hpp"
#include "repo/workdir_printing.hpp"

#include <algorithm>
#include <cstring>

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
    else if (status & GIT_STATUS_INDEX_TYPECHANGE)
        kind = ChangeKind::TypeChanged;
    else
        return; // unchanged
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
    else if (status & GIT_STATUS_WT_TYPECHANGE)
        append(snapshot.unstaged, std::move(*path), std::nullopt, ChangeArea::Unstaged,
               ChangeKind::TypeChanged);
    // unreadable and ignored files make no entry
}

// The path of the index entry that a status entry is about.
const char* index_path(const git_status_entry& entry) {
    const git_diff_delta* delta =
        entry.index_to_workdir ? entry.index_to_workdir : entry.head_to_index;
    return delta ? delta->old_file.path : nullptr;
}

// Step 6: the working-tree diff (staged = false) from its printed texts, then the staged one.
// A conflicted path shows the conflict in its working file; a file added with intent to add is
// new in the working tree and has no staged diff.
void produce_tables(git_repository* repo, git_diff* workdir, PatchTexts workdir_texts,
                    git_diff* staged, const IndexMarks& marks, RepoSnapshot& snapshot,
                    DiffTable& diffs) {
    for (const ChangeEntry& entry : snapshot.unstaged)
        if (entry.kind == ChangeKind::Conflicted)
            if (std::optional<std::string> text = conflict_text(repo, entry.path))
                workdir_texts.insert_or_assign(entry.path, std::move(*text));
    produce_from(workdir, std::move(workdir_texts), snapshot, diffs, false);
    produce(staged, snapshot, diffs, true, &marks.intent_to_add);
    // A conflicted path is listed among the unstaged changes only; HEAD-to-index prints it as a
    // bare "deleted file" header, which `git diff --cached` does not show. Drop it.
    for (const ChangeEntry& entry : snapshot.unstaged)
        if (entry.kind == ChangeKind::Conflicted)
            diffs.erase(DiffKey{entry.path, true});
    for (const std::string& path : marks.intent_to_add)
        if (const auto found = diffs.find(DiffKey{path, false}); found != diffs.end())
            found->second.is_new = true;
}

// A file outside the sparse checkout is no change; a file added with intent to add is listed
// once, as new in the working tree (unless it was deleted from it again), as git shows them.
void add_entry(const git_status_entry& entry, const IndexMarks& marks, RepoSnapshot& snapshot) {
    if (entry.status & GIT_STATUS_CONFLICTED) {
        add_conflicted(entry, snapshot);
        return;
    }
    const char* path = marks.empty() ? nullptr : index_path(entry);
    if (path && marks.skip_worktree.contains(path)) {
        add_index_side(entry, snapshot);
        return;
    }
    if (path && marks.intent_to_add.contains(path)) {
        if (auto shown = side_path(entry.index_to_workdir))
            append(snapshot.unstaged, std::move(*shown), std::nullopt, ChangeArea::Unstaged,
                   entry.status & GIT_STATUS_WT_DELETED ? ChangeKind::Deleted : ChangeKind::Added);
        return;
    }
    add_index_side(entry, snapshot);
    add_workdir_side(entry, snapshot);
}

// --- the reference: git_status_list_new, then the two diffs made again ---

// git does not pair a file deleted from the working tree with an untracked one: renames are
// found between HEAD and the index only.
bool read_status_list(git_repository* repo, const IndexMarks& marks, RepoSnapshot& snapshot) {
    git_status_options options;
    if (git_status_options_init(&options, GIT_STATUS_OPTIONS_VERSION) != 0)
        return false;
    options.flags |= GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS |
                     GIT_STATUS_OPT_RENAMES_HEAD_TO_INDEX;
    git_status_list* raw = nullptr;
    if (git_status_list_new(&raw, repo, &options) != 0)
        return false;
    const StatusListPtr list(raw);
    const size_t count = git_status_list_entrycount(list.get());
    for (size_t i = 0; i < count; ++i)
        if (const git_status_entry* entry = git_status_byindex(list.get(), i))
            add_entry(*entry, marks, snapshot);
    return true;
}

// The working tree against the index, untracked files included, no renames. The patch printer
// skips untracked files unless their content is asked for; it is, so that an untracked file's
// table entry shows it as a new file, like the demonstration repository's untracked diffs.
DiffPtr plain_workdir_diff(git_repository* repo, git_index* index) {
    git_diff_options options = shown_workdir_options();
    options.flags &= ~static_cast<uint32_t>(GIT_DIFF_INCLUDE_TYPECHANGE);
    git_diff* raw = nullptr;
    if (git_diff_index_to_workdir(&raw, repo, index, &options) != 0)
        return nullptr;
    return DiffPtr(raw);
}

// Where HEAD and the index can differ (see staged_scope); nothing means everywhere.
using StagedScope = std::optional<std::vector<std::string>>;

// HEAD against the index within `scope`, with `options`.
int scoped_staged_diff(git_diff** out, git_repository* repo, git_tree* head, git_index* index,
                       git_diff_options options, const StagedScope& scope) {
    if (!scope)
        return git_diff_tree_to_index(out, repo, head, index, &options);
    if (scope->empty()) // nothing staged: an empty comparison
        return git_diff_tree_to_tree(out, repo, nullptr, nullptr, &options);
    std::vector<char*> paths;
    paths.reserve(scope->size());
    for (const std::string& path : *scope)
        paths.push_back(const_cast<char*>(path.c_str()));
    options.pathspec = {paths.data(), paths.size()};
    options.flags |= GIT_DIFF_DISABLE_PATHSPEC_MATCH;
    return git_diff_tree_to_index(out, repo, head, index, &options);
}

// HEAD against the index, renames found as status finds them; with no HEAD every index entry
// shows as added.
DiffPtr plain_staged_diff(git_repository* repo, git_index* index, const StagedScope& scope) {
    TreePtr head_tree;
    git_object* tree = nullptr;
    if (git_revparse_single(&tree, repo, "HEAD^{tree}") == 0)
        head_tree.reset(reinterpret_cast<git_tree*>(tree));
    git_diff_options options = shown_staged_options();
    options.flags &= ~shown_diff_flags;
    git_diff* raw = nullptr;
    if (scoped_staged_diff(&raw, repo, head_tree.get(), index, options, scope) != 0)
        return nullptr;
    DiffPtr diff(raw);
    const git_diff_find_options find = staged_rename_options();
    // Without renames found the diff is still produced, keyed by the old and new paths.
    (void)git_diff_find_similar(diff.get(), &find);
    return diff;
}

// --- one scan: the lists and the table from the same two diffs ---

bool has_delta(const git_diff* diff, git_delta_t status) {
    const size_t count = git_diff_num_deltas(diff);
    for (size_t i = 0; i < count; ++i)
        if (git_diff_get_delta(diff, i)->status == status)
            return true;
    return false;
}

unsigned index_status(const git_diff_delta& delta) {
    switch (delta.status) {
    case GIT_DELTA_ADDED:
    case GIT_DELTA_COPIED:
        return GIT_STATUS_INDEX_NEW;
    case GIT_DELTA_DELETED:
        return GIT_STATUS_INDEX_DELETED;
    case GIT_DELTA_MODIFIED:
        return GIT_STATUS_INDEX_MODIFIED;
    case GIT_DELTA_RENAMED:
        return GIT_STATUS_INDEX_RENAMED;
    case GIT_DELTA_TYPECHANGE:
        return GIT_STATUS_INDEX_TYPECHANGE;
    case GIT_DELTA_CONFLICTED:
        return GIT_STATUS_CONFLICTED;
    default:
        return GIT_STATUS_CURRENT;
    }
}

unsigned workdir_status(const git_diff_delta& delta) {
    switch (delta.status) {
    case GIT_DELTA_ADDED:
    case GIT_DELTA_COPIED:
    case GIT_DELTA_UNTRACKED:
        return GIT_STATUS_WT_NEW;
    case GIT_DELTA_UNREADABLE:
        return GIT_STATUS_WT_UNREADABLE;
    case GIT_DELTA_DELETED:
        return GIT_STATUS_WT_DELETED;
    case GIT_DELTA_MODIFIED:
        return GIT_STATUS_WT_MODIFIED;
    case GIT_DELTA_IGNORED:
        return GIT_STATUS_IGNORED;
    case GIT_DELTA_RENAMED:
        return GIT_STATUS_WT_RENAMED;
    case GIT_DELTA_TYPECHANGE:
        return GIT_STATUS_WT_TYPECHANGE;
    case GIT_DELTA_CONFLICTED:
        return GIT_STATUS_CONFLICTED;
    default:
        return GIT_STATUS_CURRENT;
    }
}

// The entries git_status_list_new makes of the two diffs: one per index path, pairing the
// HEAD-to-index delta of a path (by its new path) with the index-to-workdir delta of the same
// path (by its old path), in the order of the entry's last path (the working-tree delta's new
// path, else the index delta's), ties kept in pairing order.
std::vector<git_status_entry> paired_entries(git_diff* head_to_index, git_diff* index_to_workdir) {
    std::vector<const git_diff_delta*> staged, workdir;
    for (size_t i = 0; i < git_diff_num_deltas(head_to_index); ++i)
        staged.push_back(git_diff_get_delta(head_to_index, i));
    for (size_t i = 0; i < git_diff_num_deltas(index_to_workdir); ++i)
        workdir.push_back(git_diff_get_delta(index_to_workdir, i));
    std::stable_sort(workdir.begin(), workdir.end(), [](const auto* a, const auto* b) {
        const int order = std::strcmp(a->old_file.path, b->old_file.path);
        return order != 0 ? order < 0 : a->status < b->status;
    });

    std::vector<git_status_entry> entries;
    entries.reserve(std::max(staged.size(), workdir.size()));
    for (size_t i = 0, j = 0; i < staged.size() || j < workdir.size();) {
        const git_diff_delta* h2i = i < staged.size() ? staged[i] : nullptr;
        const git_diff_delta* i2w = j < workdir.size() ? workdir[j] : nullptr;
        const int order = !i2w   ? -1
                          : !h2i ? 1
                                 : std::strcmp(h2i->new_file.path, i2w->old_file.path);
        if (order < 0) {
            ++i;
            i2w = nullptr;
        } else if (order > 0) {
            ++j;
            h2i = nullptr;
        } else {
            ++i;
            ++j;
        }
        const unsigned status = (h2i ? index_status(*h2i) : 0) | (i2w ? workdir_status(*i2w) : 0);
        entries.push_back({static_cast<git_status_t>(status), const_cast<git_diff_delta*>(h2i),
                           const_cast<git_diff_delta*>(i2w)});
    }
    const auto last_path = [](const git_status_entry& entry) {
        return entry.index_to_workdir ? entry.index_to_workdir->new_file.path
                                      : entry.head_to_index->new_file.path;
    };
    std::stable_sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
        return std::strcmp(last_path(a), last_path(b)) < 0;
    });
    return entries;
}

int head_tree_of(git_repository* repo, TreePtr& tree) {
    git_reference* raw_head = nullptr;
    if (const int rc = git_repository_head(&raw_head, repo); rc != 0)
        return rc;
    const ReferencePtr head(raw_head);
    git_object* peeled = nullptr;
    if (const int rc = git_reference_peel(&peeled, head.get(), GIT_OBJECT_TREE); rc != 0)
        return rc;
    tree.reset(reinterpret_cast<git_tree*>(peeled));
    return 0;
}

bool read_changes_in_one_scan(git_repository* repo, RepoSnapshot& snapshot, DiffTable& diffs) {
    git_index* raw_index = nullptr;
    if (git_repository_is_bare(repo) || git_repository_index(&raw_index, repo) != 0)
        return false;
    const IndexPtr index(raw_index);
    // Status pairs paths case-insensitively on such an index; the reference handles that.
    if (git_index_caps(index.get()) & GIT_INDEX_CAPABILITY_IGNORE_CASE)
        return false;
    (void)git_index_read(index.get(), false);

    // As status reads HEAD: an unborn or missing one compares against no tree at all.
    TreePtr head_tree;
    if (const int rc = head_tree_of(repo, head_tree);
        rc != 0 && rc != GIT_ENOTFOUND && rc != GIT_EUNBORNBRANCH)
        return false;

    // git keeps the index's cache tree up to date, so the comparison reads only the trees of
    // directories with something staged.
    const StagedScope scope = staged_scope(repo, index.get(), head_tree.get());
    git_diff* raw = nullptr;
    if (scoped_staged_diff(&raw, repo, head_tree.get(), index.get(), shown_staged_options(),
                           scope) != 0)
        return false;
    DiffPtr staged(raw);
    const bool staged_type_change = has_delta(staged.get(), GIT_DELTA_TYPECHANGE);
    const git_diff_options options = shown_workdir_options();
    if (git_diff_index_to_workdir(&raw, repo, index.get(), &options) != 0)
        return false;
    DiffPtr workdir(raw);
    const bool workdir_type_change = has_delta(workdir.get(), GIT_DELTA_TYPECHANGE);
    const git_diff_find_options find = staged_rename_options();
    if (git_diff_find_similar(staged.get(), &find) != 0)
        return false;

    const IndexMarks marks = IndexMarks::of(index.get());
    for (const git_status_entry& entry : paired_entries(staged.get(), workdir.get()))
        add_entry(entry, marks, snapshot);

    // The table shows a type change as a deletion and an addition: when one occurs, that side's
    // diff is made again the plain way.
    // Files outside the sparse checkout have no working-tree diff.
    PatchTexts workdir_texts;
    if (workdir_type_change) {
        workdir = plain_workdir_diff(repo, index.get());
        workdir_texts = print_patches(workdir.get(), &marks.skip_worktree);
    } else {
        workdir_texts =
            print_workdir_patches(repo, index.get(), workdir.get(), options, marks.skip_worktree);
    }
    if (staged_type_change)
        staged = plain_staged_diff(repo, index.get(), scope);
    produce_tables(repo, workdir.get(), std::move(workdir_texts), staged.get(), marks, snapshot,
                   diffs);
    return true;
}

} // namespace

void read_changes_by_status_list(git_repository* repo, RepoSnapshot& snapshot, DiffTable& diffs) {
    git_index* raw_index = nullptr;
    IndexPtr index(git_repository_index(&raw_index, repo) == 0 ? raw_index : nullptr);
    const IndexMarks marks = index ? IndexMarks::of(index.get()) : IndexMarks{};
    if (!read_status_list(repo, marks, snapshot))
        return;
    const DiffPtr workdir = plain_workdir_diff(repo, nullptr);
    const DiffPtr staged = plain_staged_diff(repo, nullptr, std::nullopt);
    produce_tables(repo, workdir.get(), print_patches(workdir.get(), &marks.skip_worktree),
                   staged.get(), marks, snapshot, diffs);
}

void read_changes(git_repository* repo, RepoSnapshot& snapshot, DiffTable& diffs) {
    if (!read_changes_in_one_scan(repo, snapshot, diffs))
        read_changes_by_status_list(repo, snapshot, diffs);
}

} // namespace git_client::snapshot_steps
