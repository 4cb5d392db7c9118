#include "ops/hunk_ops.hpp"

#include "ops/change_moves.hpp"

#include <fmt/format.h>

namespace git_client {
namespace {

Status move_hunk(const std::string& repo_path, const HunkTarget& target, ChangeMove move) {
    const size_t chosen = target.shown.index;
    const ChangeRequest request{
        .path = target.path,
        .old_path = target.old_path,
        .shown = {target.shown},
        // Staging takes the hunk alone onto the index; unstaging or discarding takes every
        // other one onto the older side.
        .take = [chosen, move](size_t hunk,
                               size_t) { return (hunk == chosen) == (move == ChangeMove::Stage); },
        .stage_new_file_whole = true,
        .what = fmt::format("hunk {}", chosen),
    };
    return move_changes(repo_path, request, move);
}

} // namespace

Status apply_hunk(const std::string& repo_path, const HunkTarget& hunk, bool unstage) {
    return move_hunk(repo_path, hunk, unstage ? ChangeMove::Unstage : ChangeMove::Stage);
}

Status discard_hunk(const std::string& repo_path, const HunkTarget& hunk) {
    return move_hunk(repo_path, hunk, ChangeMove::Discard);
}

} // namespace git_client
