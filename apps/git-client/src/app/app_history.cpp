// The History screen's reading from the application's side: the selected commit's files and
// diffs, the pages past the loaded window and the filter over the loaded commits. The reading
// itself runs on the background reader; what it sends is taken on the UI thread.
#include "app/git_client_app.hpp"
#include "core/text.hpp"

#include <algorithm>
#include <ctime>
#include <fmt/format.h>

namespace git_client {
namespace {

// A demonstration commit's file shows the demonstration's diff of the same path, when it has one.
const FileDiff* demonstration_diff(const DiffTable& diffs, const std::string& path) {
    // The staged diff is looked up before the unstaged one, so a path present in both shows its
    // staged diff.
    for (const bool staged : {true, false})
        if (const auto found = diffs.find({path, staged}); found != diffs.end())
            return &found->second;
    return nullptr;
}

// The summary and author name match anywhere and ignore case, but the id only as a prefix: "ab"
// matches an id starting "ab12" but not one starting "12ab", and a filter longer than the id never
// matches it.
bool commit_matches(const CommitSummary& commit, std::string_view text) {
    return contains_ignoring_case(commit.summary, text) ||
           contains_ignoring_case(commit.author_name, text) ||
           (commit.id.size() >= text.size() &&
            contains_ignoring_case(std::string_view(commit.id).substr(0, text.size()), text));
}

} // namespace

// Changing the selection resets both scroll offsets, the chosen file and the open diff before the
// new commit's files are read.
void GitClientApp::select_commit(size_t index) {
    selected_commit_ = index;
    scroll_.detail = 0;
    scroll_.commit_diff = 0;
    commit_file_.reset();
    commit_diff_open_ = false;
    read_selected_commit_files();
}

void GitClientApp::read_selected_commit_files() {
    if (selected_commit_ >= snapshot_.history.size())
        return;
    const CommitSummary& commit = snapshot_.history[selected_commit_];
    // Selecting the same commit again sends no second request while files_requested_ still names
    // it.
    if (files_requested_ == commit.id)
        return;
    files_requested_ = commit.id;
    // The demonstration's files come from the commit itself at once, with no reader involved.
    if (in_mode<Demonstration>()) {
        commit_changes_.entry(commit.id) = carried_changes(commit);
        return;
    }
    const CommitChangesView* known = commit_changes_.find(commit.id);
    if (known && known->complete) {
        (void)commit_changes_.entry(commit.id); // now the most recently shown
        return;
    }
    // A commit with no view, or one still incomplete, is requested from the background reader; its
    // parts arrive later through poll_commit_reader.
    if (commit_reader_)
        commit_reader_->request_files(commit.id);
}

void GitClientApp::show_commit(size_t index) {
    switch_screen(Screen::History);
    // When the filter hides the commit it is cleared so the commit can be shown; binary_search
    // holds because shown_commits adds rows in ascending order.
    if (history_filtered() && !std::ranges::binary_search(shown_commits(), index))
        history_filter_.set_text("");
    select_commit(index);
    reveal_commit_ = true;
}

const CommitChangesView* GitClientApp::selected_commit_changes() const {
    if (selected_commit_ >= snapshot_.history.size())
        return nullptr;
    return commit_changes_.find(snapshot_.history[selected_commit_].id);
}

void GitClientApp::choose_commit_file(size_t index) {
    const CommitChangesView* view = selected_commit_changes();
    if (!view || view->files.empty())
        return;
    // An index past the end chooses the last file: index 7 with 3 files chooses file 2.
    commit_file_ = std::min(index, view->files.size() - 1);
}

void GitClientApp::open_commit_file(size_t index) {
    choose_commit_file(index);
    if (!commit_file_)
        return;
    commit_diff_open_ = true;
    scroll_.commit_diff = 0;
    const CommitChangesView* view = selected_commit_changes();
    // A diff already held, or any demonstration diff, needs no request.
    if (in_mode<Demonstration>() || view->diffs.contains(*commit_file_))
        return;
    if (commit_reader_)
        commit_reader_->request_diff(snapshot_.history[selected_commit_].id, *commit_file_);
}

void GitClientApp::close_commit_file() {
    commit_diff_open_ = false;
}

const FileDiff* GitClientApp::open_commit_diff() const {
    if (!commit_diff_open())
        return nullptr;
    const CommitChangesView* view = selected_commit_changes();
    // The chosen file index is checked against the current file list before it is used.
    if (!view || *commit_file_ >= view->files.size())
        return nullptr;
    if (in_mode<Demonstration>())
        return demonstration_diff(diffs_, view->files[*commit_file_].path);
    const auto found = view->diffs.find(*commit_file_);
    return found == view->diffs.end() ? nullptr : &found->second;
}

const std::string* GitClientApp::open_commit_diff_failure() const {
    if (!commit_diff_open())
        return nullptr;
    const CommitChangesView* view = selected_commit_changes();
    if (!view)
        return nullptr;
    const auto found = view->diff_failures.find(*commit_file_);
    return found == view->diff_failures.end() ? nullptr : &found->second;
}

void GitClientApp::load_more_history(size_t count) {
    // Paging starts only when nothing is loading, the history is not known complete, a reader
    // exists and at least a full window is loaded.
    if (history_loading_ || history_complete_ || !commit_reader_ ||
        snapshot_.history.size() < history_window)
        return;
    // The ids of every loaded commit are sent so the reader can continue past them.
    std::vector<std::string> loaded;
    loaded.reserve(snapshot_.history.size());
    for (const CommitSummary& commit : snapshot_.history)
        loaded.push_back(commit.id);
    history_loading_ = true;
    commit_reader_->request_history(std::move(loaded), count, std::time(nullptr));
}

void GitClientApp::take_history_page(HistoryPageRead page) {
    // A page for another window (the snapshot was replaced meanwhile) is of no use.
    if (page.after != snapshot_.history.size())
        return;
    history_loading_ = false;
    history_complete_ = page.end;
    snapshot_.history.insert(snapshot_.history.end(), std::make_move_iterator(page.commits.begin()),
                             std::make_move_iterator(page.commits.end()));
    // The graph is recomputed over the whole history, old and new commits together.
    graph_ = compute_graph(snapshot_.history);
    select_wanted_commit();
}

void GitClientApp::poll_commit_reader() {
    if (!commit_reader_)
        return;
    for (CommitWorkerMessage& message : commit_reader_->take()) {
        if (auto* part = std::get_if<CommitFilesPart>(&message)) {
            commit_changes_.take(std::move(*part));
        } else if (auto* diff = std::get_if<CommitDiffRead>(&message)) {
            commit_changes_.take(std::move(*diff));
        } else if (auto* page = std::get_if<HistoryPageRead>(&message)) {
            take_history_page(std::move(*page));
        } else if (const auto* failed = std::get_if<CommitWorkFailed>(&message)) {
            // Failures of file or diff reading are kept per commit by commit_changes_; only a
            // history failure stops paging.
            if (failed->work != CommitWork::History) {
                commit_changes_.take(*failed);
                continue;
            }
            history_loading_ = false;
            // Paging stops until the next load: the references moved, or the history cannot be
            // read past this point.
            history_complete_ = true;
            status_ = fmt::format("Could not load more history: {}", failed->text);
            select_wanted_commit();
        }
    }
}

bool GitClientApp::settle_commit_reader(std::chrono::milliseconds bound) {
    // With no reader this counts as settled; messages are polled either way, so whatever arrived
    // within the bound is applied.
    const bool settled = !commit_reader_ || commit_reader_->wait_idle(bound);
    poll_commit_reader();
    return settled;
}

void GitClientApp::restart_commit_reader() {
    const std::string* path = open_repository_path(mode_);
    // No open repository means no reader, and the calls that request reading then do nothing.
    commit_reader_ = path ? std::make_unique<CommitWorker>(*path) : nullptr;
    forget_history_reading();
}

void GitClientApp::forget_history_reading() {
    commit_changes_.clear();
    files_requested_.clear();
    commit_file_.reset();
    commit_diff_open_ = false;
    history_loading_ = false;
    // A history shorter than one window is complete from the start, so load_more_history asks for
    // nothing more.
    history_complete_ = snapshot_.history.size() < history_window;
}

bool GitClientApp::history_filtered() const {
    return !trim(history_filter_.text()).empty();
}

// The cached rows are rebuilt whenever the trimmed filter text, the loaded count or the snapshot
// version differs from the cached ones; an empty text keeps every row.
const std::vector<size_t>& GitClientApp::shown_commits() const {
    const std::string text(trim(history_filter_.text()));
    if (!shown_commits_ || shown_commits_->text != text ||
        shown_commits_->loaded != snapshot_.history.size() ||
        shown_commits_->version != snapshot_version_) {
        ShownCommits shown{text, snapshot_.history.size(), snapshot_version_, {}};
        for (size_t row = 0; row < snapshot_.history.size(); ++row)
            if (text.empty() || commit_matches(snapshot_.history[row], text))
                shown.rows.push_back(row);
        shown_commits_ = std::move(shown);
    }
    return shown_commits_->rows;
}

size_t GitClientApp::shown_commit_count() const {
    return history_filtered() ? shown_commits().size() : snapshot_.history.size();
}

size_t GitClientApp::shown_commit(size_t row) const {
    // While filtered, row indexes the filtered list without a bounds check, so callers must keep
    // it below shown_commit_count.
    return history_filtered() ? shown_commits()[row] : row;
}

} // namespace git_client
