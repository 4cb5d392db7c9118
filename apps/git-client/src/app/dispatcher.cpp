/*
 * Turns one automation request, made of an operation type, a type identifier and JSON text, into
 * calls on GitClientApp. dispatch_operation answers false for a foreign type identifier. Otherwise
 * it refuses repository requests while the remote worker is busy, decodes the JSON, and checks
 * that the requested type may carry the decoded operation. It then visits the operation with
 * OperationRunner, whose overloads check the snapshot and the mode before calling the
 * application's entry points. Those entry points report failure only through the status message,
 * so the runner clears it before each call and the dispatcher reads it back afterwards for
 * repository requests.
 */
#include "app/dispatcher.hpp"

#include "core/text.hpp"
#include "ops/line_selection.hpp"
#include "ops/stash_ops.hpp"

#include <algorithm>
#include <concepts>
#include <initializer_list>
#include <vector>

namespace git_client {
namespace {

using orvo_actions::OperationType;

// A request refused before it ran, or nothing when it ran.
using Checked = std::expected<void, std::string>;

// The view is copied into an owned string, so the refusal outlives the text it came from.
std::unexpected<std::string> refuse(std::string_view text) {
    return std::unexpected(std::string(text));
}

// A change is addressed by its area and its index in that area's list, which is how the
// application's selection and toggle entry points take it.
struct ChangePosition {
    ChangeArea area;
    size_t position;
};

// The first entry with `path` in the first of `areas` that holds one.
std::optional<ChangePosition> find_change(const RepoSnapshot& snapshot,
                                          std::initializer_list<ChangeArea> areas,
                                          std::string_view path) {
    // The order of `areas` decides ties: a path listed both as unstaged and as untracked resolves
    // to unstaged when Unstaged comes first.
    for (const ChangeArea area : areas) {
        const auto& list = snapshot.list(area);
        const auto found = std::ranges::find(list, path, &ChangeEntry::path);
        if (found != list.end())
            return ChangePosition{area, static_cast<size_t>(found - list.begin())};
    }
    return std::nullopt;
}

// Whether operation type `type` may carry `operation`; the refusal text when it may not. Type 0
// carries nothing, 1 the repository operations except the remote ones, and every type above 1
// the navigation operations.
std::optional<std::string_view> type_refusal(OperationType type,
                                             const GitClientOperation& operation) {
    // The requested type must match what the decoded operation declares. For example, a
    // ShowChanges sent as a repository operation is refused as a mismatch. Remote operations pass
    // that check and are refused here instead, because they need the lifecycle-aware path.
    const bool repository = operation_type(operation) == orvo_actions::repository_operation;
    if (type == 0 || (type == orvo_actions::repository_operation) != repository)
        return operation_kind_mismatch_text;
    if (remote_request(operation))
        return lifecycle_required_text;
    return std::nullopt;
}

// Checks one decoded operation against the snapshot and the application state and, when the
// checks pass, carries it out.
class OperationRunner {
  public:
    explicit OperationRunner(GitClientApp& app) : app_(app) {}

    Checked operator()(const ShowChanges&) const { return show(Screen::Changes); }
    Checked operator()(const ShowHistory&) const { return show(Screen::History); }
    Checked operator()(const ShowBranches&) const { return show(Screen::Branches); }

    // The wire text of the area is translated first. The position is the entry's index in the
    // current snapshot, found by path.
    Checked operator()(const OpenChange& open) const {
        const std::optional<ChangeArea> area = change_area_from_wire(open.area);
        if (!area)
            return refuse("unknown change area");
        const auto change = find_change(app_.snapshot(), {*area}, open.path);
        if (!change)
            return refuse("changed file no longer exists");
        app_.switch_screen(Screen::Changes);
        app_.select_change(change->area, change->position);
        return {};
    }

    // Only commits already in the loaded history window can be shown; nothing more is loaded to
    // find one.
    Checked operator()(const OpenCommit& open) const {
        const auto& history = app_.snapshot().history;
        const auto found = std::ranges::find(history, open.id, &CommitSummary::id);
        if (found == history.end())
            return refuse("commit is outside the current history window");
        app_.show_commit(static_cast<size_t>(found - history.begin()));
        return {};
    }

    // Three kinds are recognized: "tag", "branch" and "remote-branch". A branch matches only if
    // its remoteness also matches, so a local and a remote branch with the same name stay
    // distinct.
    Checked operator()(const ShowReference& show) const {
        const RepoSnapshot& snapshot = app_.snapshot();
        if (show.kind == "tag") {
            if (std::ranges::find(snapshot.tags, show.name, &TagEntry::name) == snapshot.tags.end())
                return refuse("tag no longer exists");
            app_.show_card_row({.card = RefsCard::Tags, .name = show.name});
            return {};
        }
        if (show.kind != "branch" && show.kind != "remote-branch")
            return refuse("unknown reference kind");
        const bool remote = show.kind == "remote-branch";
        const bool listed = std::ranges::any_of(snapshot.branches, [&](const BranchEntry& branch) {
            return branch.name == show.name && branch.is_remote == remote;
        });
        if (!listed)
            return refuse("branch no longer exists");
        app_.show_card_row({.card = RefsCard::Branches, .name = show.name, .remote = remote});
        return {};
    }

    // Without a repository the entry points have nothing to move and would pass for success;
    // the demonstration's lists still move.
    Checked operator()(const StageAll&) const {
        if (app_.in_mode<NoRepository>())
            return refuse("stage all requires an open repository");
        return run([this] { app_.stage_all(); });
    }
    Checked operator()(const UnstageAll&) const {
        if (app_.in_mode<NoRepository>())
            return refuse("unstage all requires an open repository");
        return run([this] { app_.unstage_all(); });
    }

    // Unstaged entries are searched before untracked ones, and toggling an entry in either area
    // stages it.
    Checked operator()(const StageFile& stage) const {
        const auto change =
            find_change(app_.snapshot(), {ChangeArea::Unstaged, ChangeArea::Untracked}, stage.path);
        if (!change)
            return refuse("file is no longer unstaged");
        return run([&] { app_.toggle_file(change->area, change->position); });
    }

    // Toggling a staged entry unstages it.
    Checked operator()(const UnstageFile& unstage) const {
        const auto change = find_change(app_.snapshot(), {ChangeArea::Staged}, unstage.path);
        if (!change)
            return refuse("file is no longer staged");
        return run([&] { app_.toggle_file(change->area, change->position); });
    }

    // A file that is missing is refused before the mode is checked, so its refusal text wins over
    // the demonstration one.
    Checked operator()(const DiscardFile& discard) const {
        const auto change = find_change(
            app_.snapshot(), {ChangeArea::Unstaged, ChangeArea::Untracked}, discard.path);
        if (!change)
            return refuse("file has no worktree changes");
        if (!app_.in_mode<OpenRepository>())
            return refuse("discard is unavailable in the demonstration repository");
        return run([&] { app_.discard_file(change->area, change->position); });
    }

    // The message is also put into the commit field, so the window shows what was committed. A
    // message of only whitespace counts as empty.
    Checked operator()(const Commit& commit) const {
        if (app_.snapshot().staged.empty())
            return refuse("there are no staged changes to commit");
        if (trim(commit.message).empty())
            return refuse("commit message cannot be empty");
        app_.set_commit_message(commit.message);
        return run([&] { app_.commit_staged(commit.message); });
    }

    // The name is stored in the branch field before the branch is created, as it would be after
    // typing it.
    Checked operator()(const CreateBranch& create) const {
        if (trim(create.name).empty())
            return refuse("branch name cannot be empty");
        if (!app_.in_mode<OpenRepository>())
            return refuse("branch creation requires a real repository");
        app_.set_branch_name(create.name);
        return run([&] { app_.create_branch_named(create.name); });
    }

    // The reference entry point does nothing without a repository, which would otherwise pass
    // for success.
    Checked operator()(const CheckoutBranch& checkout) const {
        return run_reference_action(reference_action::CheckOut{checkout.name},
                                    "checkout requires a real repository");
    }
    Checked operator()(const DeleteBranch& remove) const {
        return run_reference_action(reference_action::Delete{remove.name},
                                    "delete requires a real repository");
    }
    Checked operator()(const ApplyStash& apply) const {
        return run_reference_action(reference_action::ApplyStash{apply.index},
                                    "apply stash requires a real repository");
    }

    // Not an entry point: its failure goes to the caller only, never into the status message.
    Checked operator()(const SaveStash& stash) const {
        // A failure here is returned to the caller without going through the status line. On
        // success the status is cleared and the repository reloaded.
        const std::string* path = open_repository_path(app_.repository_mode());
        if (!path)
            return refuse("stashing requires a real repository");
        if (auto saved = save_stash(*path, stash.message); !saved)
            return refuse(saved.error().text());
        app_.set_status_message(std::nullopt);
        app_.reload();
        return {};
    }

    Checked operator()(const StageLines& stage) const {
        return run_lines(stage.path, stage.lines, LinesMove::Stage);
    }
    Checked operator()(const UnstageLines& unstage) const {
        return run_lines(unstage.path, unstage.lines, LinesMove::Unstage);
    }
    Checked operator()(const DiscardLines& discard) const {
        return run_lines(discard.path, discard.lines, LinesMove::Discard);
    }

    Checked operator()(const AmendCommit& amend) const {
        if (app_.in_mode<NoRepository>())
            return refuse("amend requires an open repository");
        if (!app_.amend_offered())
            return refuse("there is no commit to amend");
        if (trim(amend.message).empty())
            return refuse("commit message cannot be empty");
        return run([&] { app_.amend_last_commit(amend.message); });
    }

    // Refused by the operation type check before this runner sees them.
    template <typename Remote>
    requires std::same_as<Remote, Fetch> || std::same_as<Remote, Pull> || std::same_as<Remote, Push>
        Checked operator()(const Remote&) const {
        return refuse(lifecycle_required_text);
    }

  private:
    enum class LinesMove : uint8_t { Stage, Unstage, Discard };

    // The lines are looked up in the diff the window has loaded for the file, as a press on them
    // would find them; the operation then checks that the file still shows them.
    Checked run_lines(const std::string& path, std::string_view lines, LinesMove move) const {
        // The checks run in order: mode, presence of the file in the right area, discard mode,
        // then file kind. So a missing file is reported before any mode or kind refusal.
        if (app_.in_mode<NoRepository>())
            return refuse("moving lines requires an open repository");
        const bool unstage = move == LinesMove::Unstage;
        const auto change =
            unstage
                ? find_change(app_.snapshot(), {ChangeArea::Staged}, path)
                : find_change(app_.snapshot(), {ChangeArea::Unstaged, ChangeArea::Untracked}, path);
        if (!change)
            return refuse(unstage ? "file is no longer staged" : "file is no longer unstaged");
        if (move == LinesMove::Discard && !app_.in_mode<OpenRepository>())
            return refuse("discard is unavailable in the demonstration repository");
        const ChangeEntry& entry = app_.snapshot().list(change->area)[change->position];
        if (entry.kind == ChangeKind::Conflicted || entry.kind == ChangeKind::TypeChanged)
            return refuse("a conflicted file or a type change moves only as a whole file");
        // The diff key's flag selects the staged diff when unstaging and the unstaged one for
        // stage and discard.
        const auto diff = app_.diffs().find(DiffKey{entry.path, unstage});
        if (diff == app_.diffs().end())
            return refuse("the file's diff is not loaded");
        // The line text is parsed against the loaded diff, and lines_target then turns those lines
        // into the target the move or discard acts on.
        const auto chosen = parse_line_numbers(diff->second, lines);
        if (!chosen)
            return refuse(chosen.error().text());
        auto target = lines_target(diff->second, *chosen);
        if (!target)
            return refuse(target.error().text());
        target->path = entry.path;
        target->old_path = entry.old_path;
        if (move == LinesMove::Discard)
            return run([&] { app_.discard_lines(*target); });
        return run([&] { app_.move_lines(*target, unstage); });
    }

    Checked show(Screen screen) const {
        app_.switch_screen(screen);
        return {};
    }

    // Runs an entry point, which reports a failure only through the status message. A message
    // left from an earlier request is cleared first, so that it cannot pass for this one's
    // failure.
    template <typename EntryPoint> Checked run(EntryPoint entry_point) const {
        // If the entry point fails, the status message it leaves is the only sign; the dispatcher
        // reads that message after the visit.
        app_.set_status_message(std::nullopt);
        entry_point();
        return {};
    }

    // Checkout, delete and stash apply all need a real repository; each passes its own refusal
    // text for the demonstration and for having no repository.
    Checked run_reference_action(ReferenceAction action,
                                 std::string_view without_repository) const {
        if (!app_.in_mode<OpenRepository>())
            return refuse(without_repository);
        return run([&] { app_.reference_action(action); });
    }

    GitClientApp& app_;
};

} // namespace

// Answers nothing for any operation other than fetch, pull or push; for those three, it carries
// their optional remote name.
std::optional<RemoteRequest> remote_request(const GitClientOperation& operation) {
    if (const auto* fetch = std::get_if<Fetch>(&operation))
        return RemoteRequest{RemoteKind::Fetch, fetch->remote};
    if (const auto* pull = std::get_if<Pull>(&operation))
        return RemoteRequest{RemoteKind::Pull, pull->remote};
    if (const auto* push = std::get_if<Push>(&operation))
        return RemoteRequest{RemoteKind::Push, push->remote};
    return std::nullopt;
}

// Answers false when the type identifier is foreign, meaning not handled. Answers error text when
// the request is refused or fails, and true when it ran.
DispatchResult dispatch_operation(GitClientApp& app, OperationType type, std::string_view type_id,
                                  std::string_view json) {
    if (type_id != operation_type_id)
        return false;
    // Whether this is a repository request comes from the requested type, not from the decoded
    // operation.
    const bool repository = type == orvo_actions::repository_operation;
    // Before decoding: a busy worker refuses even a malformed repository request.
    if (repository && app.refuse_while_remote_busy())
        return std::unexpected(*app.status_message());
    const auto operation = decode_operation(json);
    if (!operation)
        return std::unexpected(operation.error().text());
    if (const auto refusal = type_refusal(type, *operation))
        return refuse(*refusal);
    if (auto checked = std::visit(OperationRunner(app), *operation); !checked)
        return std::unexpected(std::move(checked.error()));
    // A status message left behind by a repository entry point counts as that request's failure.
    // Navigation requests never take this path.
    if (repository && app.status_message())
        return std::unexpected(*app.status_message());
    return true;
}

} // namespace git_client
