/*
 * Holds the window's state on the UI thread and changes it in response to the frame loop, the
 * controls and the operation dispatcher. Each update first takes finished background work without
 * waiting (the remote job, the commit reader, the live refresher) and then synchronises the view
 * settings with the persisted document. Destructive controls arm a confirmation that records its
 * target by value, and they check it against the current selection before acting. Local operations
 * end in finish_operation: a failure goes into the status message; success triggers a reload,
 * which replaces the snapshot and so drops armed confirmations and resets the change selection.
 * Setting toggles queue outgoing actions that the host takes one at a time, oldest first.
 */
#include "app/git_client_app.hpp"

#include "app/action_host_adapter.hpp"
#include "app/outgoing_action.hpp"
#include "core/environment.hpp"
#include "core/text.hpp"
#include "ops/conflict_markers.hpp"
#include "ops/demo_ops.hpp"
#include "repo/snapshot_loader.hpp"

#include <fmt/format.h>

namespace git_client {
namespace {

using orvo_ui::TextInput;
using orvo_ui::TextInputKind;
using orvo_ui::nav_split::FlapOpen;

// "history" selects History and "panels" selects Branches; any other value, or no variable at all,
// starts on Changes.
Screen screen_from_environment() {
    const auto name = env_text("GIT_CLIENT_SCREEN");
    if (name == "history")
        return Screen::History;
    if (name == "panels")
        return Screen::Branches;
    return Screen::Changes;
}

// Any UTF-8 value counts, even empty or "0".
bool split_from_environment() {
    return env_text("GIT_CLIENT_SPLIT").has_value();
}

FlapOpen flap_open_from_environment() {
    return env_flag("GIT_CLIENT_FLAP_OPEN") ? FlapOpen::Open : FlapOpen::Automatic;
}

TextInput commit_message_input() {
    return TextInput::local()
        .with_id("git.commit-message")
        .with_label("Commit message")
        .with_placeholder("Summary of changes…")
        .with_text_size(13);
}

// Grows with its text up to eight lines, then scrolls.
TextInput commit_description_input() {
    return TextInput::local()
        .with_id("git.commit-description")
        .with_label("Commit description")
        .with_placeholder("Description")
        .with_text_size(13)
        .with_rows(8);
}

TextInput branch_name_input() {
    return TextInput::local()
        .with_id("git.branch-name")
        .with_label("New branch name")
        .with_kind(TextInputKind::Identifier)
        .with_placeholder("new branch name…")
        .with_text_size(12.5);
}

TextInput history_filter_box() {
    return TextInput::local()
        .with_id("git.history-filter")
        .with_label("Filter commits")
        .with_placeholder("Filter by summary, author or id…")
        .with_text_size(12.5);
}

TextInput repository_path_input() {
    return TextInput::local()
        .with_id("git.repository-path")
        .with_label("Repository path")
        .with_kind(TextInputKind::Path)
        .with_placeholder("/path/to/repository")
        .with_text_size(14);
}

} // namespace

// graph_ is computed from snapshot_, not from the moved-from parameter; this works only because
// snapshot_ is declared before graph_ in the class.
GitClientApp::GitClientApp(RepositoryMode mode, RepoSnapshot snapshot, DiffTable diffs)
    : snapshot_(std::move(snapshot)), diffs_(std::move(diffs)),
      graph_(compute_graph(snapshot_.history)), mode_(std::move(mode)),
      screen_(screen_from_environment()), commit_input_(commit_message_input()),
      description_input_(commit_description_input()), branch_input_(branch_name_input()),
      path_input_(repository_path_input()), last_frame_(Clock::now()),
      history_filter_(history_filter_box()), frame_(make_frame_memory()),
      action_host_(std::make_unique<ActionHostAdapter>(*this)) {
    restart_commit_reader();
    select_first_change();
    flap_.progress = 1;
    flap_.open = flap_open_from_environment();
    // This runs after the flap setup; the override flag makes the first update keep Split over the
    // persisted layout.
    if (split_from_environment())
        force_split_layout();
}

GitClientApp::~GitClientApp() = default;

orvo_ui::ActionHost* GitClientApp::action_host() {
    return action_host_.get();
}

// --- orvo_ui::Application ---

void GitClientApp::update(orvo_ui::PersistedDocument& document) {
    // Every poll returns at once. The settings are synchronised last, after any reload those polls
    // caused.
    poll_remote();
    poll_commit_reader();
    poll_live();
    synchronise_settings(settings_sync_, settings_, document);
}

void GitClientApp::layout(const orvo_ui::Rect& bounds) {
    // The bounds must be stored first, because narrow() reads bounds_.w; in the other order the
    // flap would be decided on the previous frame's width.
    bounds_ = bounds;
    update_flap_layout();
}

bool GitClientApp::needs_another_frame() const {
    // Frames keep coming while background reading or refreshing is busy, while the last frame left
    // highlighting work, or while any of the five inputs wants a redraw.
    return flap_.animating() || remote_busy() || !commit_reader_quiet() ||
           (refresher_ && refresher_->busy()) || frame_left_work(*frame_) ||
           commit_input_.needs_redraw() || description_input_.needs_redraw() ||
           branch_input_.needs_redraw() || path_input_.needs_redraw() ||
           history_filter_.needs_redraw();
}

std::optional<orvo_ui::TypedAction> GitClientApp::take_outgoing_action() {
    if (outgoing_actions_.empty())
        return std::nullopt;
    // The queue is first in, first out, and each call takes one action; an empty queue answers
    // nothing.
    const GitClientAction action = std::move(outgoing_actions_.front());
    outgoing_actions_.pop_front();
    return encode_outgoing_action(action);
}

// --- set-up ---

void GitClientApp::force_split_layout() {
    settings_.diff_layout = DiffLayout::Split;
    // The override flag tells synchronise_settings to keep this layout instead of the persisted
    // one.
    settings_sync_.settings_override = true;
}

void GitClientApp::set_branch_name(std::string_view text) {
    branch_input_.set_text(text);
}

// --- confirmations ---

void GitClientApp::arm_discard_file() {
    const ChangeEntry* entry = selected_entry();
    // The target is recorded by area and path, not by index, so a reload that puts another file at
    // the same index does not confirm it. With no selected entry, any earlier confirmation is
    // dropped.
    pending_ = entry ? PendingConfirmation{DiscardFileArmed{entry->area, entry->path}}
                     : PendingConfirmation{};
}

void GitClientApp::arm_discard_hunk(size_t hunk) {
    const FileDiff* diff = selected_diff();
    std::optional<ShownHunk> shown = diff ? shown_hunk(*diff, hunk) : std::nullopt;
    // When there is no diff or shown_hunk answers nothing, the result is NoConfirmation, which
    // also clears any earlier armed target.
    pending_ = shown ? PendingConfirmation{DiscardHunkArmed{diff->path, std::move(*shown)}}
                     : PendingConfirmation{};
}

void GitClientApp::arm_delete_branch(std::string name) {
    pending_ = DeleteBranchArmed{std::move(name)};
}

void GitClientApp::arm_stage_conflicted(std::string path) {
    pending_ = StageConflictedArmed{std::move(path)};
}

bool GitClientApp::discard_file_armed() const {
    const ChangeEntry* entry = selected_entry();
    // The same path in another area does not match: armed for Unstaged "a.txt", a selection of
    // Staged "a.txt" answers false.
    return entry && pending_ == PendingConfirmation{DiscardFileArmed{entry->area, entry->path}};
}

bool GitClientApp::discard_hunk_armed(size_t hunk) const {
    const auto* armed = std::get_if<DiscardHunkArmed>(&pending_);
    const FileDiff* diff = selected_diff();
    // The hunk is compared by its shown content, so a reload that changes the hunk at the same
    // index makes this false.
    return armed && diff && armed->path == diff->path && shown_hunk(*diff, hunk) == armed->hunk;
}

bool GitClientApp::delete_branch_armed(std::string_view name) const {
    const auto* armed = std::get_if<DeleteBranchArmed>(&pending_);
    return armed && armed->name == name;
}

bool GitClientApp::stage_conflicted_armed(std::string_view path) const {
    const auto* armed = std::get_if<StageConflictedArmed>(&pending_);
    return armed && armed->path == path;
}

bool GitClientApp::conflict_markers_left(const ChangeEntry& entry) const {
    // Without an open repository (demonstration or empty state) the path is null and the answer is
    // false. Staged entries are skipped; otherwise the file is read at every call.
    const std::string* path = open_repository_path(mode_);
    return path && entry.kind == ChangeKind::Conflicted && entry.area != ChangeArea::Staged &&
           has_conflict_markers(*path, entry.path);
}

// --- selection and navigation ---

const ChangeEntry* GitClientApp::selected_entry() const {
    if (!selected_change_.area)
        return nullptr;
    const auto& list = snapshot_.list(*selected_change_.area);
    // An index past the list's end, left over after the list shrank, answers nullptr instead of
    // reading out of range.
    return selected_change_.index < list.size() ? &list[selected_change_.index] : nullptr;
}

const FileDiff* GitClientApp::selected_diff() const {
    const ChangeEntry* entry = selected_entry();
    if (!entry)
        return nullptr;
    // The key's flag is true only for Staged, so every other area looks up the unstaged side of
    // the table.
    const auto found = diffs_.find({entry->path, entry->area == ChangeArea::Staged});
    return found == diffs_.end() ? nullptr : &found->second;
}

void GitClientApp::select_change(ChangeArea area, size_t index) {
    // Selecting the same change again keeps its confirmation and chosen lines; only the diff
    // scroll resets.
    if (selected_change_ != ChangeSelection{area, index}) {
        disarm();
        line_selection_.reset();
    }
    selected_change_ = {area, index};
    scroll_.diff = 0;
}

void GitClientApp::switch_screen(Screen screen) {
    screen_ = screen;
    clear_focus();
    pending_ = NoConfirmation{};
    // The flap is re-decided because narrow() depends on the screen as well as the width.
    update_flap_layout();
}

bool GitClientApp::narrow() const {
    // At a width of 700, Changes is narrow and Branches is not.
    return bounds_.w < wide_breakpoint && screen_ != Screen::Branches;
}

double GitClientApp::take_frame_interval(Clock::time_point now) {
    // std::exchange returns the previous time and stores `now`: from 10.000 s to 10.016 s this
    // answers 0.016.
    const std::chrono::duration<double> interval = now - std::exchange(last_frame_, now);
    return interval.count();
}

void GitClientApp::focus_region(FocusRegion region) {
    // Into a commit's detail, the keys take its files from the first one.
    if (region == FocusRegion::CommitDetail && !commit_file_)
        choose_commit_file(0);
    focus_ = region;
    // Typing follows whether the region owns a text input; set_typing also updates every input's
    // focus flag.
    set_typing(input_of(region) != FocusedInput::None);
}

void GitClientApp::set_typing(bool typing) {
    // typing_ must be stored first, because focused_input() reads it to decide which one flag is
    // set.
    typing_ = typing;
    const FocusedInput input = focused_input();
    commit_input_.set_focused(input == FocusedInput::CommitMessage);
    description_input_.set_focused(input == FocusedInput::CommitDescription);
    branch_input_.set_focused(input == FocusedInput::BranchName);
    path_input_.set_focused(input == FocusedInput::RepositoryPath);
    history_filter_.set_focused(input == FocusedInput::HistoryFilter);
}

void GitClientApp::palette_opened() {
    // The flag is remembered so that palette_closed can give the caret back after a cancel.
    typing_before_palette_ = typing_;
    set_typing(false);
}

// The region keeps its focus unless the action moved it (a screen switch drops it). The caret
// comes back only to a cancelled palette: after an action the user goes on driving the window,
// and a key meant for it must not become text.
void GitClientApp::palette_closed(orvo_ui::PaletteClose how) {
    set_typing(how == orvo_ui::PaletteClose::Cancelled && typing_before_palette_ &&
               input_of(focus_) != FocusedInput::None);
}

const std::string& GitClientApp::card_filter(RefsCard card) const {
    // The static empty string lets Stashes and Remotes return a reference. Indexing by the enum
    // value assumes Branches and Tags are its first two values, matching the two slots of
    // card_filters_.
    static const std::string none;
    switch (card) {
    case RefsCard::Branches:
    case RefsCard::Tags:
        return card_filters_[static_cast<size_t>(card)];
    case RefsCard::Stashes:
    case RefsCard::Remotes:
        break;
    }
    return none;
}

void GitClientApp::set_card_filter(RefsCard card, std::string text) {
    if (card != RefsCard::Branches && card != RefsCard::Tags)
        return;
    card_filters_[static_cast<size_t>(card)] = std::move(text);
    scroll_.cards[static_cast<size_t>(card)] = 0;
}

void GitClientApp::show_card_row(CardMark mark) {
    switch_screen(Screen::Branches);
    // The filter is dropped only when it would hide the row: filter "feat" with row "Feature-x" is
    // kept, because the match ignores case.
    if (!contains_ignoring_case(mark.name, card_filter(mark.card)))
        set_card_filter(mark.card, "");
    focus_card(mark.card);
    mark.reveal = true;
    card_mark_ = std::move(mark);
}

// --- settings ---

void GitClientApp::toggle_diff_layout() {
    settings_.diff_layout =
        settings_.diff_layout == DiffLayout::Split ? DiffLayout::Unified : DiffLayout::Split;
    scroll_.diff = 0;
    // The layout just set is sent as SetDiffLayout, so the host's copy follows the window.
    raise_setting_action(set_diff_layout(settings_.diff_layout));
}

void GitClientApp::toggle_syntax_highlight() {
    settings_.syntax_highlight = !settings_.syntax_highlight;
    raise_setting_action(SetSyntaxHighlight{settings_.syntax_highlight});
}

void GitClientApp::raise_setting_action(const GitClientAction& action) {
    // Appending to the back keeps the order in which the settings changed, because
    // take_outgoing_action takes from the front.
    outgoing_actions_.push_back(action);
}

// --- refresh ---

void GitClientApp::reload() {
    const std::string* path = open_repository_path(mode_);
    // In demonstration or empty mode there is nothing to read, and the snapshot stays as it is.
    if (!path)
        return;
    // What the watcher has seen so far is read by this load: the writes of the operation that
    // asked for it must not cause a second one.
    ++local_loads_;
    // The counts and stamps are taken before the load, so any change written during the load looks
    // newer than them and triggers another refresh.
    if (watcher_)
        seen_changes_ = watcher_->catch_up_counts();
    if (stamp_reader_)
        loaded_stamps_ = stamp_reader_->read();
    auto loaded = load(*path);
    // A failed load returns before replace_repository, leaving the snapshot and selection as they
    // were.
    if (!loaded)
        return;
    // The history length is read before the replacement. For example, if 250 commits were shown
    // and the fresh load holds 100, load_more_history(150) asks for the rest.
    const size_t pages_loaded = snapshot_.history.size();
    replace_repository(std::move(loaded->snapshot), std::move(loaded->diffs));
    scroll_.diff = 0;
    // A load reads the first window only: the pages read past it come back from the reader.
    if (pages_loaded > snapshot_.history.size())
        load_more_history(pages_loaded - snapshot_.history.size());
}

void GitClientApp::open_repository_from_input() {
    if (refuse_while_remote_busy())
        return;
    // An empty or blank path does nothing and sets no message.
    const std::string path(trim(path_input_.text()));
    if (path.empty())
        return;
    auto loaded = load(path);
    if (!loaded) {
        status_ = fmt::format("No git repository at {}", path);
        return;
    }
    // The mode keeps the working directory the path belongs to, or the path as typed when
    // working_directory_of finds none.
    mode_ = OpenRepository{working_directory_of(path).value_or(path)};
    // The reader and the live watcher read mode_, so mode_ must be set before they restart.
    restart_commit_reader();
    restart_live();
    replace_repository(std::move(loaded->snapshot), std::move(loaded->diffs));
    status_.reset();
    clear_focus();
    // The screen is set directly; focus is already cleared, and replace_repository has dropped any
    // confirmation.
    screen_ = Screen::Changes;
    update_flap_layout();
}

void GitClientApp::finish_operation(const Status& result) {
    // The confirmation is dropped whether the operation failed or succeeded.
    disarm();
    if (!result) {
        // On failure nothing is reloaded: the snapshot stays as the operation found it.
        status_ = result.error().text();
        return;
    }
    status_.reset();
    // This bump is the only one when reload returns early (no open repository); otherwise
    // take_snapshot bumps the version again.
    ++snapshot_version_;
    reload();
}

// --- private ---

void GitClientApp::replace_repository(RepoSnapshot snapshot, DiffTable diffs) {
    disarm();
    take_snapshot(std::move(snapshot), std::move(diffs));
    forget_history_reading();
    // When the new history is shorter than the selected index, the selection falls back to the
    // first commit.
    if (selected_commit_ >= snapshot_.history.size())
        selected_commit_ = 0;
    select_first_change();
}

void GitClientApp::take_snapshot(RepoSnapshot snapshot, DiffTable diffs) {
    // Chosen lines stand only while the diff they were chosen in is shown unchanged.
    if (const ChangeEntry* entry = selected_entry(); line_selection_ && entry) {
        const DiffKey key{entry->path, entry->area == ChangeArea::Staged};
        const auto before = diffs_.find(key);
        const auto after = diffs.find(key);
        // The chosen lines survive only if both the old and the new table hold this file's diff
        // and the two are equal.
        if (before == diffs_.end() || after == diffs.end() || before->second != after->second)
            line_selection_.reset();
    }
    ++snapshot_version_;
    snapshot_ = std::move(snapshot);
    diffs_ = std::move(diffs);
    // The graph is laid out again from the new history so that it never describes the old one.
    graph_ = compute_graph(snapshot_.history);
}

void GitClientApp::select_first_change() {
    selected_change_ = {first_non_empty_area(snapshot_), 0};
}

GitClientApp::MoveStart GitClientApp::move_start() const {
    // This is captured before the move, while the anchor still points into the old snapshot.
    return {anchor_of(snapshot_, selected_change_), scroll_.diff};
}

void GitClientApp::keep_selection(const MoveStart& start) {
    const KeptSelection kept = selection_after_move(snapshot_, start.anchor);
    selected_change_ = kept.selection;
    // The diff is clamped to its length where it is drawn, which only the view knows.
    scroll_.diff = kept.same_file ? start.diff_scroll : 0;
}

void GitClientApp::finish_move(const Status& result, const MoveStart& start) {
    finish_operation(result);
    // This runs after finish_operation's reload, which selected the first change; on success
    // keep_selection puts the user's selection back, and on failure the selection stays where it
    // was.
    if (result)
        keep_selection(start);
}

void GitClientApp::update_flap_layout() {
    // Before the first layout the width is unknown, not narrow: deciding now would close the
    // flap of a window that opens wide (a scene or the environment can switch screens that early).
    if (bounds_.w <= 0)
        return;
    flap_.update_layout(narrow());
}

} // namespace git_client
