#include "repo/commit_changes.hpp"

#include "core/text.hpp"
#include "repo/diff_parser.hpp"
#include "repo/diff_producer.hpp"
#include "repo/shown_diff.hpp"

#include <array>
#include <string>
#include <vector>

namespace git_client {
namespace {

// git's default diff.renameLimit for diffs (merges use a larger one of their own).
constexpr int32_t default_rename_limit = 1000;

TreePtr tree_of(const git_commit* commit) {
    git_tree* raw = nullptr;
    if (git_commit_tree(&raw, commit) != 0)
        return nullptr;
    return TreePtr(raw);
}

int32_t rename_limit_of(git_repository* repo) {
    git_config* raw = nullptr;
    if (git_repository_config_snapshot(&raw, repo) != 0)
        return default_rename_limit;
    const ConfigPtr config(raw);
    int32_t limit = default_rename_limit;
    if (git_config_get_int32(&limit, config.get(), "diff.renameLimit") != 0)
        return default_rename_limit;
    return limit;
}

// The files a rename could pair: those only on one side.
struct Unpaired {
    size_t sources = 0;
    size_t targets = 0;
};

Unpaired unpaired_in(const git_diff* diff) {
    Unpaired unpaired;
    const size_t count = git_diff_num_deltas(diff);
    for (size_t i = 0; i < count; ++i) {
        const git_delta_t status = git_diff_get_delta(diff, i)->status;
        unpaired.sources += status == GIT_DELTA_DELETED ? 1 : 0;
        unpaired.targets += status == GIT_DELTA_ADDED ? 1 : 0;
    }
    return unpaired;
}

bool within(Unpaired unpaired, int32_t limit) {
    // As git: no limit at all when it is not positive, else a square of candidates.
    if (limit <= 0 || unpaired.sources == 0 || unpaired.targets == 0)
        return true;
    const auto side = static_cast<size_t>(limit);
    return unpaired.sources <= side * side / unpaired.targets;
}

int find_renames(git_diff* diff, uint32_t extra_flags, size_t sources) {
    git_diff_find_options find;
    git_diff_find_options_init(&find, GIT_DIFF_FIND_OPTIONS_VERSION);
    find.flags = GIT_DIFF_FIND_RENAMES | extra_flags;
    // libgit2's limit caps the sources tried per file, git's the whole square: the square is
    // judged here, so every source is tried.
    find.rename_limit = sources;
    return git_diff_find_similar(diff, &find);
}

// Renames as git finds them by default: exact and similar ones (50 %), no copies. Past the rename
// limit git pairs identical files only; so does this, then looks for similar ones among the
// files left when they fit under the limit.
int find_renames_as_git(git_repository* repo, git_diff* diff) {
    const int32_t limit = rename_limit_of(repo);
    const Unpaired unpaired = unpaired_in(diff);
    if (within(unpaired, limit))
        return find_renames(diff, 0, unpaired.sources);
    if (const int rc = find_renames(diff, GIT_DIFF_FIND_EXACT_MATCH_ONLY, unpaired.sources);
        rc != 0)
        return rc;
    const Unpaired left = unpaired_in(diff);
    if (!within(left, limit))
        return 0;
    return find_renames(diff, 0, left.sources);
}

ChangeKind kind_of(git_delta_t status) {
    switch (status) {
    case GIT_DELTA_ADDED:
    case GIT_DELTA_COPIED:
        return ChangeKind::Added;
    case GIT_DELTA_DELETED:
        return ChangeKind::Deleted;
    case GIT_DELTA_RENAMED:
        return ChangeKind::Renamed;
    case GIT_DELTA_TYPECHANGE:
        return ChangeKind::TypeChanged;
    default:
        return ChangeKind::Modified;
    }
}

// One side of a type change as git compares it for its line counts: a blob's bytes, or the line
// git shows for a submodule's commit.
Result<std::string> content_of(git_repository* repo, const git_diff_file& side) {
    if (side.mode == GIT_FILEMODE_COMMIT) {
        std::array<char, GIT_OID_HEXSZ + 1> hex{};
        git_oid_tostr(hex.data(), hex.size(), &side.id);
        return "Subproject commit " + std::string(hex.data()) + "\n";
    }
    git_blob* raw = nullptr;
    if (const int rc = git_blob_lookup(&raw, repo, &side.id); rc != 0)
        return std::unexpected(libgit2_error(rc, "cannot read a file's content"));
    const BlobPtr blob(raw);
    return std::string(static_cast<const char*>(git_blob_rawcontent(blob.get())),
                       static_cast<size_t>(git_blob_rawsize(blob.get())));
}

std::string path_of(const git_diff_delta& delta) {
    const char* path = delta.new_file.path ? delta.new_file.path : delta.old_file.path;
    return to_utf8_lossy(path ? path : "");
}

std::optional<std::string> old_path_of(const git_diff_delta& delta) {
    if (delta.status != GIT_DELTA_RENAMED || !delta.old_file.path)
        return std::nullopt;
    return to_utf8_lossy(delta.old_file.path);
}

// The patch of one delta of `diff`.
Result<PatchPtr> patch_at(git_diff* diff, size_t index) {
    git_patch* raw = nullptr;
    if (const int rc = git_patch_from_diff(&raw, diff, index); rc != 0)
        return std::unexpected(
            libgit2_error(rc, "cannot compare " + path_of(*git_diff_get_delta(diff, index))));
    return PatchPtr(raw);
}

} // namespace

Result<CommitChanges> CommitChanges::open(git_repository* repo, std::string_view commit_id) {
    git_oid id;
    if (commit_id.size() != GIT_OID_HEXSZ ||
        git_oid_fromstrn(&id, commit_id.data(), commit_id.size()) != 0)
        return fail("not a commit id: " + std::string(commit_id));
    git_commit* raw_commit = nullptr;
    if (const int rc = git_commit_lookup(&raw_commit, repo, &id); rc != 0)
        return std::unexpected(libgit2_error(rc, "no commit " + std::string(commit_id)));
    const CommitPtr commit(raw_commit);
    TreePtr new_tree = tree_of(commit.get());
    if (!new_tree)
        return std::unexpected(
            libgit2_error(-1, "cannot read the tree of " + std::string(commit_id)));

    const size_t parents = git_commit_parentcount(commit.get());
    TreePtr old_tree;
    if (parents > 0) {
        git_commit* raw_parent = nullptr;
        if (const int rc = git_commit_parent(&raw_parent, commit.get(), 0); rc != 0)
            return std::unexpected(
                libgit2_error(rc, "cannot read the first parent of " + std::string(commit_id)));
        const CommitPtr parent(raw_parent);
        old_tree = tree_of(parent.get());
        if (!old_tree)
            return std::unexpected(libgit2_error(-1, "cannot read the first parent's tree of " +
                                                         std::string(commit_id)));
    }

    git_diff_options options = shown_staged_options();
    options.flags = GIT_DIFF_INCLUDE_TYPECHANGE;
    git_diff* raw_diff = nullptr;
    if (const int rc =
            git_diff_tree_to_tree(&raw_diff, repo, old_tree.get(), new_tree.get(), &options);
        rc != 0)
        return std::unexpected(
            libgit2_error(rc, "cannot compare the trees of " + std::string(commit_id)));
    DiffPtr diff(raw_diff);
    if (const int rc = find_renames_as_git(repo, diff.get()); rc != 0)
        return std::unexpected(
            libgit2_error(rc, "cannot find the renames of " + std::string(commit_id)));
    return CommitChanges(repo, std::move(old_tree), std::move(new_tree), std::move(diff), parents);
}

size_t CommitChanges::file_count() const {
    return git_diff_num_deltas(diff_.get());
}

Result<PatchPtr> CommitChanges::counted_patch(size_t index) const {
    if (index >= file_count())
        return fail("no file " + std::to_string(index) + " in the commit");
    const git_diff_delta& delta = *git_diff_get_delta(diff_.get(), index);
    if (delta.status != GIT_DELTA_TYPECHANGE)
        return patch_at(diff_.get(), index);
    // git counts a type change's lines as one comparison of the two contents, although it shows
    // them as a deletion and an addition; libgit2 compares no content across types.
    const auto old_content = content_of(repo_, delta.old_file);
    if (!old_content)
        return std::unexpected(old_content.error());
    const auto new_content = content_of(repo_, delta.new_file);
    if (!new_content)
        return std::unexpected(new_content.error());
    const git_diff_options options = shown_staged_options();
    git_patch* raw = nullptr;
    if (const int rc = git_patch_from_buffers(&raw, old_content->data(), old_content->size(),
                                              delta.old_file.path, new_content->data(),
                                              new_content->size(), delta.new_file.path, &options);
        rc != 0)
        return std::unexpected(libgit2_error(rc, "cannot compare " + path_of(delta)));
    return PatchPtr(raw);
}

Result<std::vector<PatchPtr>> CommitChanges::shown_patches(size_t index) const {
    if (index >= file_count())
        return fail("no file " + std::to_string(index) + " in the commit");
    const git_diff_delta* delta = git_diff_get_delta(diff_.get(), index);
    std::vector<PatchPtr> patches;
    if (delta->status != GIT_DELTA_TYPECHANGE) {
        auto patch = patch_at(diff_.get(), index);
        if (!patch)
            return std::unexpected(std::move(patch.error()));
        patches.push_back(std::move(*patch));
        return patches;
    }
    // git shows a type change as the old file deleted and the new one added: the path is
    // compared again without type changes, which makes those two.
    git_diff_options options = shown_staged_options();
    options.flags = GIT_DIFF_DISABLE_PATHSPEC_MATCH;
    std::array<char*, 1> path = {const_cast<char*>(delta->new_file.path)};
    options.pathspec = {path.data(), path.size()};
    git_diff* raw_diff = nullptr;
    if (const int rc =
            git_diff_tree_to_tree(&raw_diff, repo_, old_tree_.get(), new_tree_.get(), &options);
        rc != 0)
        return std::unexpected(libgit2_error(rc, "cannot compare " + path_of(*delta)));
    const DiffPtr split(raw_diff);
    for (size_t i = 0; i < git_diff_num_deltas(split.get()); ++i) {
        auto patch = patch_at(split.get(), i);
        if (!patch)
            return std::unexpected(std::move(patch.error()));
        patches.push_back(std::move(*patch));
    }
    return patches;
}

Result<CommitFile> CommitChanges::file(size_t index) const {
    auto patch = counted_patch(index);
    if (!patch)
        return std::unexpected(std::move(patch.error()));
    const git_diff_delta& delta = *git_diff_get_delta(diff_.get(), index);
    CommitFile file;
    file.path = path_of(delta);
    file.old_path = old_path_of(delta);
    file.kind = kind_of(delta.status);
    size_t additions = 0;
    size_t deletions = 0;
    (void)git_patch_line_stats(nullptr, &additions, &deletions, patch->get());
    file.additions = static_cast<uint32_t>(additions);
    file.deletions = static_cast<uint32_t>(deletions);
    // The patch knows whether the file is binary only once its content is loaded.
    file.binary = (git_patch_get_delta(patch->get())->flags & GIT_DIFF_FLAG_BINARY) != 0;
    return file;
}

Result<FileDiff> CommitChanges::diff(size_t index) const {
    auto patches = shown_patches(index);
    if (!patches)
        return std::unexpected(std::move(patches.error()));
    const git_diff_delta& delta = *git_diff_get_delta(diff_.get(), index);
    std::string text;
    for (const PatchPtr& patch : *patches)
        text += patch_text(patch.get());
    const std::string path = path_of(delta);
    FileDiff diff = parse(path, language_of(path), text);
    diff.old_path = old_path_of(delta);
    // A type change's two sections are headed "deleted" and "new": it is neither.
    if (delta.status == GIT_DELTA_TYPECHANGE)
        diff.is_new = diff.is_deleted = false;
    return diff;
}

} // namespace git_client
