#include "repo/git_dir_paths.hpp"

#include <array>
#include <utility>

namespace git_client {
namespace {

bool plays(GitDirRole role, GitDirRole wanted) {
    return (static_cast<uint8_t>(role) & static_cast<uint8_t>(wanted)) != 0;
}

// A worktree's HEAD names its branch; the index is its staged changes; the *_HEAD files say that
// a merge, cherry-pick, revert or rebase is stopped, which the status shows. ORIG_HEAD is only
// remembered for the user's undo and shown nowhere.
constexpr std::array<std::pair<std::string_view, GitDirRole>, 10> top_level_files{{
    {"HEAD", GitDirRole::Own},
    {"index", GitDirRole::Own},
    {"MERGE_HEAD", GitDirRole::Own},
    {"CHERRY_PICK_HEAD", GitDirRole::Own},
    {"REVERT_HEAD", GitDirRole::Own},
    {"REBASE_HEAD", GitDirRole::Own},
    {"packed-refs", GitDirRole::Common},
    {"config", GitDirRole::Common},
    // The stash list is read from the stash's reflog: dropping an older entry rewrites only it.
    {"logs/refs/stash", GitDirRole::Common},
    {"info/exclude", GitDirRole::Common},
}};

constexpr std::array<std::string_view, 4> directories_on_the_way{"", "logs", "logs/refs", "info"};

bool under_references(std::string_view relative) {
    return relative == "refs" || relative.starts_with("refs/");
}

} // namespace

bool git_dir_change_matters(std::string_view relative, GitDirRole role) {
    // Git writes every file it changes beside it as X.lock and renames that onto X: the rename
    // is the change.
    if (relative.ends_with(".lock"))
        return false;
    if (under_references(relative))
        return true;
    for (const auto& [name, owner] : top_level_files)
        if (relative == name)
            return plays(role, owner);
    return false;
}

bool git_dir_directory_watched(std::string_view relative, GitDirRole role) {
    if (under_references(relative))
        return true;
    if (relative.empty())
        return true;
    if (!plays(role, GitDirRole::Common))
        return false;
    for (const std::string_view directory : directories_on_the_way)
        if (relative == directory)
            return true;
    return false;
}

bool git_dir_change_alters_ignores(std::string_view relative, GitDirRole role) {
    return relative == "info/exclude" && plays(role, GitDirRole::Common);
}

} // namespace git_client
