#include "repo/shown_diff.hpp"

namespace git_client {
namespace {

constexpr uint32_t shown_context_lines = 3;

git_diff_options options_with(uint32_t flags) {
    git_diff_options options;
    git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
    options.flags = flags;
    options.context_lines = shown_context_lines;
    return options;
}

} // namespace

git_diff_options shown_staged_options() {
    return options_with(shown_diff_flags);
}

git_diff_options shown_workdir_options() {
    return options_with(shown_diff_flags | GIT_DIFF_SHOW_UNTRACKED_CONTENT);
}

git_diff_find_options staged_rename_options() {
    git_diff_find_options options;
    git_diff_find_options_init(&options, GIT_DIFF_FIND_OPTIONS_VERSION);
    // git_status_list_new's find options (status without RENAMES_FROM_REWRITES, threshold 0 for
    // libgit2's 50 %). A type flag set means diff.renames is not consulted.
    options.flags = GIT_DIFF_FIND_FOR_UNTRACKED;
    return options;
}

} // namespace git_client
