// Following changes made outside the window: the watcher sees them, the refresher loads the
// repository again off the UI thread, and the new snapshot replaces the shown one where the user
// stays (the selected change and its diff's scroll, the selected commit, a confirmation whose
// target did not change). The client's own operations still reload on the UI thread, in order,
// and reset the place as they always did.
#include "app/git_client_app.hpp"

#include <algorithm>
#include <chrono>
#include <future>

namespace git_client {
namespace {

template <typename... Cases> struct Overloaded : Cases... { using Cases::operator()...; };

const FileDiff* diff_of(const DiffTable& diffs, const std::string& path, bool staged) {
    const auto found = diffs.find({path, staged});
    return found == diffs.end() ? nullptr : &found->second;
}

const ChangeEntry* entry_of(const RepoSnapshot& snapshot, ChangeArea area,
                            const std::string& path) {
    const auto& list = snapshot.list(area);
    const auto found = std::ranges::find(list, path, &ChangeEntry::path);
    return found == list.end() ? nullptr : &*found;
}

bool same_pointee(const auto* before, const auto* after) {
    return before && after ? *before == *after : before == after;
}

std::vector<BranchEntry> branches_named(const RepoSnapshot& snapshot, const std::string& name) {
    std::vector<BranchEntry> named;
    std::ranges::copy_if(snapshot.branches, std::back_inserter(named),
                         [&](const BranchEntry& branch) { return branch.name == name; });
    return named;
}

} // namespace

void GitClientApp::window_opened(orvo_ui::FrameRequest request_frame) {
    start_live({.request_frame = std::move(request_frame), .watch = {}, .load = {}});
}

void GitClientApp::start_live(LiveSettings settings) {
    live_settings_ = std::move(settings);
    restart_live();
}

void GitClientApp::restart_live() {
    if (watcher_setup_.valid())
        watcher_setup_.wait();
    watcher_setup_ = {};
    watcher_.reset();
    refresher_.reset();
    stamp_reader_.reset();
    wanted_commit_.reset();
    const std::string* path = open_repository_path(mode_);
    if (!path || !live_settings_)
        return;
    refresher_ = std::make_unique<SnapshotRefresher>(*path, live_settings_->request_frame,
                                                     live_settings_->load);
    watcher_setup_ =
        std::async(std::launch::async, [path = *path, request_frame = live_settings_->request_frame,
                                        watch = live_settings_->watch] {
            auto watcher = RepositoryWatcher::start(path, request_frame, watch);
            request_frame();
            return watcher;
        });
    stamp_reader_ = StampReader::open(*path);
    if (stamp_reader_)
        loaded_stamps_ = stamp_reader_->read();
}

void GitClientApp::take_watcher() {
    if (!watcher_setup_.valid() ||
        watcher_setup_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    auto watcher = watcher_setup_.get();
    if (!watcher)
        return;
    watcher_ = std::move(*watcher);
    seen_changes_ = watcher_->settled();
    // What changed between the load that is shown and the last watch set up went unseen.
    refresh_in_background(false);
}

void GitClientApp::window_activated() {
    if (!stamp_reader_ || !refresher_)
        return;
    // Unwatched, the working tree may have changed without a trace in git's own files.
    if (!watching_working_tree() || stamp_reader_->read() != loaded_stamps_)
        refresh_in_background(false);
}

bool GitClientApp::watching_working_tree() const {
    return watcher_ && watcher_->watching_working_tree();
}

bool GitClientApp::refreshing() const {
    if (!refresher_)
        return false;
    const std::optional<Clock::time_point> since = refresher_->running_since();
    return since && Clock::now() - *since >= long_refresh;
}

void GitClientApp::poll_live() {
    if (!refresher_)
        return;
    take_watcher();
    for (RefreshedSnapshot& refreshed : refresher_->take())
        // A load on the UI thread since this one began read a newer state; a repository that
        // cannot be read any more keeps what it showed.
        if (refreshed.tag == local_loads_ && refreshed.loaded)
            adopt_outside_load(std::move(*refreshed.loaded), refreshed.changes_only);
    if (!watcher_)
        return;
    const RepositoryWatcher::Counts settled = watcher_->settled();
    if (settled == seen_changes_)
        return;
    const bool changes_only = settled.repository == seen_changes_.repository;
    seen_changes_ = settled;
    refresh_in_background(changes_only);
}

void GitClientApp::refresh_in_background(bool changes_only) {
    if (stamp_reader_)
        loaded_stamps_ = stamp_reader_->read();
    refresher_->request(local_loads_, changes_only);
}

void GitClientApp::adopt_outside_load(LoadedRepository loaded, bool changes_only) {
    if (changes_only) {
        // None of the files they are read from changed: the shown ones stand, pages included.
        RepoSnapshot& fresh = loaded.snapshot;
        fresh.history = snapshot_.history;
        fresh.branches = snapshot_.branches;
        fresh.tags = snapshot_.tags;
        fresh.stashes = snapshot_.stashes;
        fresh.remotes = snapshot_.remotes;
        fresh.graph_width = snapshot_.graph_width;
    }
    if (!confirmation_holds(loaded.snapshot, loaded.diffs))
        disarm();
    const std::optional<SelectionAnchor> anchor = anchor_of(snapshot_, selected_change_);
    const double diff_scroll = scroll_.diff;
    if (changes_only) {
        take_snapshot(std::move(loaded.snapshot), std::move(loaded.diffs));
        keep_change_selection(anchor, diff_scroll);
        return;
    }
    if (selected_commit_ < snapshot_.history.size())
        wanted_commit_ = WantedCommit{snapshot_.history[selected_commit_].id, commit_file_,
                                      commit_diff_open_, scroll_.detail, scroll_.commit_diff};
    const size_t pages_loaded = snapshot_.history.size();

    take_snapshot(std::move(loaded.snapshot), std::move(loaded.diffs));
    // What was read of the commits stays true: a commit never changes. The pages past the
    // first window are read again, since the references may have moved.
    history_loading_ = false;
    history_complete_ = snapshot_.history.size() < history_window;
    keep_change_selection(anchor, diff_scroll);
    if (pages_loaded > snapshot_.history.size())
        load_more_history(pages_loaded - snapshot_.history.size());
    select_wanted_commit();
}

void GitClientApp::keep_change_selection(const std::optional<SelectionAnchor>& anchor,
                                         double diff_scroll) {
    const KeptSelection kept = selection_after_move(snapshot_, anchor);
    selected_change_ = kept.selection;
    scroll_.diff = kept.same_file ? diff_scroll : 0;
}

void GitClientApp::select_wanted_commit() {
    if (!wanted_commit_)
        return;
    const auto found = std::ranges::find(snapshot_.history, wanted_commit_->id, &CommitSummary::id);
    if (found == snapshot_.history.end()) {
        // Until the pages past the window arrive, the first commit stands in.
        if (selected_commit_ >= snapshot_.history.size() ||
            snapshot_.history[selected_commit_].id != wanted_commit_->id)
            select_commit(0);
        if (!history_loading_)
            wanted_commit_.reset();
        return;
    }
    const WantedCommit wanted = *std::exchange(wanted_commit_, std::nullopt);
    selected_commit_ = static_cast<size_t>(found - snapshot_.history.begin());
    commit_file_ = wanted.file;
    commit_diff_open_ = wanted.diff_open;
    scroll_.detail = wanted.detail_scroll;
    scroll_.commit_diff = wanted.diff_scroll;
    read_selected_commit_files();
}

bool GitClientApp::confirmation_holds(const RepoSnapshot& snapshot, const DiffTable& diffs) const {
    return std::visit(
        Overloaded{
            [](const NoConfirmation&) { return true; },
            [&](const DiscardFileArmed& armed) {
                const bool staged = armed.area == ChangeArea::Staged;
                return entry_of(snapshot, armed.area, armed.path) &&
                       same_pointee(entry_of(snapshot_, armed.area, armed.path),
                                    entry_of(snapshot, armed.area, armed.path)) &&
                       same_pointee(diff_of(diffs_, armed.path, staged),
                                    diff_of(diffs, armed.path, staged));
            },
            [&](const DiscardHunkArmed& armed) {
                const FileDiff* diff = diff_of(diffs, armed.path, false);
                return diff && shown_hunk(*diff, armed.hunk.index) == armed.hunk;
            },
            [&](const DeleteBranchArmed& armed) {
                const std::vector<BranchEntry> now = branches_named(snapshot, armed.name);
                return !now.empty() && now == branches_named(snapshot_, armed.name);
            },
            [&](const StageConflictedArmed& armed) {
                const ChangeEntry* entry = entry_of(snapshot, ChangeArea::Unstaged, armed.path);
                return entry && entry->kind == ChangeKind::Conflicted &&
                       same_pointee(diff_of(diffs_, armed.path, false),
                                    diff_of(diffs, armed.path, false));
            },
            // The chosen lines stay chosen only while their diff stands unchanged.
            [&](const DiscardLinesArmed& armed) {
                const FileDiff* now = diff_of(diffs, armed.lines.path, false);
                return now && same_pointee(diff_of(diffs_, armed.lines.path, false), now);
            },
        },
        pending_);
}

} // namespace git_client
