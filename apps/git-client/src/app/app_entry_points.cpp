// The local entry points of the window and the dispatcher: the remote-busy check, the operation
// on the repository (or the move on the demonstration snapshot), the finish step.
#include "app/git_client_app.hpp"
#include "core/text.hpp"
#include "ops/branch_ops.hpp"
#include "ops/commit_ops.hpp"
#include "ops/demo_ops.hpp"
#include "ops/hunk_ops.hpp"
#include "ops/line_ops.hpp"
#include "ops/stash_ops.hpp"
#include "ops/working_tree_ops.hpp"

#include <chrono>

namespace git_client {
namespace {

// Wall-clock seconds since the epoch, passed as the time of a demonstration commit.
int64_t seconds_since_epoch() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The operation of a reference action on the repository at `path`.
struct ReferenceOperation {
    // Holds a reference to the path string, so a ReferenceOperation must not outlive that string;
    // reference_action builds it as a temporary inside the std::visit call.
    const std::string& path;

    Status operator()(const reference_action::CheckOut& action) const {
        // The remote_tracking flag picks checkout_remote_tracking over a plain branch checkout.
        return action.remote_tracking ? checkout_remote_tracking(path, action.name)
                                      : checkout_branch(path, action.name);
    }
    Status operator()(const reference_action::Delete& action) const {
        // Unless the deletion was confirmed, unmerged work is kept; only a confirmed delete passes
        // Force.
        return delete_branch(path, action.name,
                             action.confirmed ? BranchDeletion::Force
                                              : BranchDeletion::KeepUnmergedWork);
    }
    Status operator()(const reference_action::ApplyStash& action) const {
        return apply_stash(path, action.index);
    }
};

} // namespace

// Runs one change move on whichever backing the mode has. With an open repository, on_repository
// produces a Status that goes to finish_move when the selection is kept, or to finish_operation
// otherwise. Without one, on_snapshot edits the snapshot in place. move_start is taken before
// either branch so the selection can be restored from where it stood. The result is whether the
// move succeeded; the snapshot branch always reports true.
template <typename OnRepository, typename OnSnapshot>
bool GitClientApp::move_changes(OnRepository on_repository, OnSnapshot on_snapshot,
                                AfterMove after) {
    const MoveStart start = move_start();
    if (const std::string* path = open_repository_path(mode_)) {
        const Status moved = on_repository(*path);
        if (after == AfterMove::KeepSelection)
            finish_move(moved, start);
        else
            finish_operation(moved);
        return moved.has_value();
    }
    // The snapshot edit cannot fail, so finish_operation receives an empty, successful Status, and
    // the selection is handled after the finish step rather than by finish_move.
    on_snapshot();
    finish_operation({});
    if (after == AfterMove::KeepSelection)
        keep_selection(start);
    else
        select_first_change();
    return true;
}

void GitClientApp::toggle_file(ChangeArea area, size_t position) {
    if (refuse_while_remote_busy())
        return;
    const auto& list = snapshot_.list(area);
    // A position past the end of the list does nothing.
    if (position >= list.size())
        return;
    const ChangeEntry& entry = list[position];
    move_changes(
        [&](const std::string& path) {
            return area == ChangeArea::Staged ? unstage_file(path, entry.path, entry.old_path)
                                              : stage_file(path, entry.path, entry.old_path);
        },
        [&] { demo_toggle_file(snapshot_, area, position); });
}

void GitClientApp::stage_all() {
    if (refuse_while_remote_busy())
        return;
    move_changes([](const std::string& path) { return git_client::stage_all(path); },
                 [this] { demo_stage_all(snapshot_); });
}

void GitClientApp::unstage_all() {
    if (refuse_while_remote_busy())
        return;
    move_changes([](const std::string& path) { return git_client::unstage_all(path); },
                 [this] { demo_unstage_all(snapshot_); });
}

void GitClientApp::discard_file(ChangeArea area, size_t position) {
    // Discarding needs an open repository; without one, as in the demonstration, the call does
    // nothing.
    const std::string* path = open_repository_path(mode_);
    if (refuse_while_remote_busy() || !path)
        return;
    // The pending confirmation is cleared before the bounds check, so even a position past the end
    // drops it.
    pending_ = NoConfirmation{};
    const auto& list = snapshot_.list(area);
    if (position >= list.size())
        return;
    const MoveStart start = move_start();
    finish_move(git_client::discard_file(*path, list[position].path), start);
}

void GitClientApp::toggle_hunk(size_t hunk) {
    if (refuse_while_remote_busy())
        return;
    const ChangeEntry* entry = selected_entry();
    if (!entry)
        return;
    const ChangeArea area = entry->area;
    // The demonstration has no hunks of its own, so toggling a hunk there moves the whole selected
    // file, as toggle_file does.
    move_changes(
        [&](const std::string& path) {
            // The last argument is true for a staged file, the same choice toggle_file makes
            // between unstaging and staging.
            return apply_hunk(path, shown_target(hunk), area == ChangeArea::Staged);
        },
        [&] { demo_toggle_file(snapshot_, area, selected_change_.index); });
}

void GitClientApp::discard_hunk(size_t hunk) {
    const std::string* path = open_repository_path(mode_);
    if (refuse_while_remote_busy() || !path)
        return;
    const ChangeEntry* entry = selected_entry();
    // Only hunks of an unstaged or untracked file can be discarded; a staged selection does
    // nothing.
    if (!entry || entry->area == ChangeArea::Staged)
        return;
    const MoveStart start = move_start();
    finish_move(git_client::discard_hunk(*path, shown_target(hunk)), start);
}

// Builds the target from the selected entry and the hunk as the selected diff shows it. With no
// entry the path is empty; with no diff, or when shown_hunk finds nothing, the target carries the
// bare index and no lines.
HunkTarget GitClientApp::shown_target(size_t hunk) const {
    const ChangeEntry* entry = selected_entry();
    const FileDiff* diff = selected_diff();
    std::optional<ShownHunk> shown = diff ? shown_hunk(*diff, hunk) : std::nullopt;
    return {entry ? entry->path : std::string(), entry ? entry->old_path : std::nullopt,
            shown ? std::move(*shown) : ShownHunk{.index = hunk, .lines = {}}};
}

void GitClientApp::commit_staged(const std::string& message) {
    if (refuse_while_remote_busy())
        return;
    // Nothing staged, or a message that trims to empty, makes no commit.
    if (snapshot_.staged.empty() || trim(message).empty())
        return;
    const bool committed = move_changes(
        [&](const std::string& path) -> Status {
            if (auto made = commit(path, message); !made)
                return std::unexpected(made.error());
            return {};
        },
        [&] {
            // The demonstration adds the commit to its own history, so the graph is recomputed
            // here from that history.
            demo_commit(snapshot_, message, seconds_since_epoch());
            graph_ = compute_graph(snapshot_.history);
        },
        AfterMove::SelectFirst);
    if (!committed)
        return;
    // Only after a successful commit is the box cleared, the History screen shown and its first
    // row selected.
    set_commit_message("");
    switch_screen(Screen::History);
    select_commit(0);
}

void GitClientApp::amend_last_commit(const std::string& message) {
    if (refuse_while_remote_busy() || !amend_offered() || trim(message).empty())
        return;
    const bool amended = move_changes(
        [&](const std::string& path) -> Status {
            if (auto made = amend_commit(path, message); !made)
                return std::unexpected(made.error());
            return {};
        },
        [&] { demo_amend(snapshot_, message); }, AfterMove::SelectFirst);
    if (!amended)
        return;
    // A successful amend also drops the text saved when amend was turned on, so a later toggle
    // cannot bring back text typed before this amend.
    amending_ = false;
    typed_before_amend_ = {};
    set_commit_message("");
    switch_screen(Screen::History);
    select_commit(0);
}

void GitClientApp::move_lines(const LinesTarget& target, bool unstage) {
    if (refuse_while_remote_busy())
        return;
    pending_ = NoConfirmation{};
    const bool moved =
        move_changes([&](const std::string& path) { return apply_lines(path, target, unstage); },
                     [&] {
                         // The demonstration has no file contents to cut lines from: the file moves
                         // whole, as its hunks do.
                         for (const ChangeArea area :
                              unstage ? std::vector{ChangeArea::Staged}
                                      : std::vector{ChangeArea::Unstaged, ChangeArea::Untracked}) {
                             // For unstaging only the staged list is searched; for staging,
                             // unstaged then untracked. The return stops at the first entry with
                             // the target's path, so exactly one entry moves.
                             const auto& list = snapshot_.list(area);
                             for (size_t i = 0; i < list.size(); ++i)
                                 if (list[i].path == target.path) {
                                     demo_toggle_file(snapshot_, area, i);
                                     return;
                                 }
                         }
                     });
    // The line selection is kept when the move fails, so the same lines stay selected.
    if (moved)
        line_selection_.reset();
}

void GitClientApp::discard_lines(const LinesTarget& target) {
    const std::string* path = open_repository_path(mode_);
    if (refuse_while_remote_busy() || !path)
        return;
    pending_ = NoConfirmation{};
    const MoveStart start = move_start();
    const Status discarded = git_client::discard_lines(*path, target);
    finish_move(discarded, start);
    if (discarded)
        line_selection_.reset();
}

void GitClientApp::create_branch_from_box() {
    create_branch_named(branch_input_.text());
}

void GitClientApp::create_branch_named(std::string_view typed) {
    const std::string* path = open_repository_path(mode_);
    if (refuse_while_remote_busy() || !path)
        return;
    // The typed name is trimmed first; a name of only spaces creates nothing.
    const std::string name(trim(typed));
    if (name.empty())
        return;
    const Status created = create_branch(*path, name, true);
    finish_operation(created);
    if (!created)
        return;
    // The box is cleared only on success, so a name that was refused stays in the box.
    branch_input_.set_text("");
    clear_focus();
}

void GitClientApp::reference_action(const ReferenceAction& action) {
    const std::string* path = open_repository_path(mode_);
    if (refuse_while_remote_busy() || !path)
        return;
    // std::visit calls the ReferenceOperation overload that matches the action's alternative, and
    // its Status goes to the finish step.
    finish_operation(std::visit(ReferenceOperation{*path}, action));
}

} // namespace git_client
