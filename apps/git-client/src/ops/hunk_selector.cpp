/*
 * Narrows git_apply to one hunk of one file. The delta callback accepts only deltas whose old or
 * new path is the selector's path. The hunk callback counts each hunk offered and accepts just the
 * wanted-th. count_hunks counts that file's hunks by building a patch for each matching delta.
 */
#include "ops/hunk_selector.hpp"

#include "core/git_handles.hpp"

#include <filesystem>

namespace git_client {
namespace {

constexpr int accept = 0;
constexpr int skip = 1;

bool same_path(const char* side, const std::string& path) {
    // A null side never matches.
    return side && std::filesystem::path(side) == std::filesystem::path(path);
}

} // namespace

bool HunkSelector::is_file(const git_diff_delta* delta) const {
    return delta &&
           (same_path(delta->new_file.path, path_) || same_path(delta->old_file.path, path_));
}

Result<size_t> HunkSelector::count_hunks(git_diff* diff) const {
    size_t count = 0;
    for (size_t i = 0; i < git_diff_num_deltas(diff); ++i) {
        if (!is_file(git_diff_get_delta(diff, i)))
            continue;
        git_patch* raw_patch = nullptr;
        if (const int code = git_patch_from_diff(&raw_patch, diff, i); code < 0)
            return std::unexpected(libgit2_error(code));
        const PatchPtr patch(raw_patch);
        count += git_patch_num_hunks(patch.get());
    }
    return count;
}

git_apply_options HunkSelector::apply_options() {
    git_apply_options options = GIT_APPLY_OPTIONS_INIT;
    options.delta_cb = &HunkSelector::on_delta;
    options.hunk_cb = &HunkSelector::on_hunk;
    options.payload = this;
    return options;
}

int HunkSelector::on_delta(const git_diff_delta* delta, void* payload) {
    return static_cast<const HunkSelector*>(payload)->is_file(delta) ? accept : skip;
}

int HunkSelector::on_hunk(const git_diff_hunk*, void* payload) {
    auto* self = static_cast<HunkSelector*>(payload);
    // offered_ counts from zero over the whole call, so one selector serves one git_apply; with
    // wanted_ 2 the third hunk offered is accepted.
    const bool wanted = self->offered_ == self->wanted_;
    ++self->offered_;
    return wanted ? accept : skip;
}

} // namespace git_client
