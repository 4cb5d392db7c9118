// The application object: everything the window shows (snapshot, selection, screen, inputs,
// status, settings, remote job) and the entry points through which the window and the operation
// dispatcher change the repository. It lives on the UI thread only.
//
// The state, the refresh and the entry points are implemented in src/app; the drawing and input
// members (draw, handle_event, accessibility, perform_action, text_input_caret) and the frame
// memory they keep between frames belong to src/ui.
#pragma once

#include "actions/catalogue.hpp"
#include "app/commit_changes_cache.hpp"
#include "app/kept_selection.hpp"
#include "app/navigation_state.hpp"
#include "app/repository_mode.hpp"
#include "core/error.hpp"
#include "ops/hunk_ops.hpp"
#include "ops/line_ops.hpp"
#include "ops/remote_worker.hpp"
#include "orvo_actions/encoded_action.hpp"
#include "orvo_actions/outcome.hpp"
#include "orvo_actions/resource.hpp"
#include "orvo_ui/application/application.hpp"
#include "orvo_ui/base/geometry.hpp"
#include "orvo_ui/widgets/flap_state.hpp"
#include "orvo_ui/widgets/text_input.hpp"
#include "repo/commit_worker.hpp"
#include "repo/model.hpp"
#include "repo/repository_stamps.hpp"
#include "repo/repository_watcher.hpp"
#include "repo/shown_hunk.hpp"
#include "repo/snapshot_refresher.hpp"
#include "settings/view_settings.hpp"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace git_client {

struct ScrollOffsets {
    double changes = 0;
    double diff = 0;
    double history = 0;
    double detail = 0;
    // The diff of a file of the selected commit, in the commit detail.
    double commit_diff = 0;
    // The four cards of Branches & Remotes: branches, tags, stashes, remotes.
    std::array<double, 4> cards{};

    bool operator==(const ScrollOffsets&) const = default;
};

// The two-step confirmation of the destructive controls: at most one is armed, for one target.
// It is dropped whenever the selection or the snapshot changes, and a press confirms it only while
// the control's target is still the one armed, so that a second press never acts on something
// the first press was not about.
struct NoConfirmation {
    bool operator==(const NoConfirmation&) const = default;
};
struct DiscardFileArmed {
    ChangeArea area = ChangeArea::Unstaged;
    std::string path;
    bool operator==(const DiscardFileArmed&) const = default;
};
struct DiscardHunkArmed {
    std::string path;
    ShownHunk hunk;
    bool operator==(const DiscardHunkArmed&) const = default;
};
// Chosen lines of the selected change's unstaged diff, as the diff showed them.
struct DiscardLinesArmed {
    LinesTarget lines;
    bool operator==(const DiscardLinesArmed&) const = default;
};
struct DeleteBranchArmed {
    std::string name;
    bool operator==(const DeleteBranchArmed&) const = default;
};
// A conflicted file whose working-tree text still has conflict markers: staging it would record
// the markers as its content.
struct StageConflictedArmed {
    std::string path;
    bool operator==(const StageConflictedArmed&) const = default;
};
using PendingConfirmation =
    std::variant<NoConfirmation, DiscardFileArmed, DiscardHunkArmed, DeleteBranchArmed,
                 StageConflictedArmed, DiscardLinesArmed>;

// The requests of the Branches & Remotes screen on references.
namespace reference_action {
struct CheckOut {
    std::string name;
    // A remote-tracking branch, which a local branch may share its name with ("origin/main").
    bool remote_tracking = false;
    bool operator==(const CheckOut&) const = default;
};
struct Delete {
    std::string name;
    // Confirmed by the user ("Delete?"): deleted even when no other reference keeps its commits.
    bool confirmed = false;
    bool operator==(const Delete&) const = default;
};
struct ApplyStash {
    size_t index = 0;
    bool operator==(const ApplyStash&) const = default;
};
} // namespace reference_action
using ReferenceAction = std::variant<reference_action::CheckOut, reference_action::Delete,
                                     reference_action::ApplyStash>;

// What the drawing code remembers between frames (hit rectangles, header height, hover, metrics).
// Defined and owned by src/ui; the application object only keeps it alive.
struct FrameMemory;
struct FrameMemoryDeleter {
    void operator()(FrameMemory* memory) const;
};
[[nodiscard]] std::unique_ptr<FrameMemory, FrameMemoryDeleter> make_frame_memory();
// The last frame left work for the next: lines in view still wait for their highlighting.
[[nodiscard]] bool frame_left_work(const FrameMemory& memory);

class ActionHostAdapter;

// How the window follows changes made outside it.
struct LiveSettings {
    // Called from the watcher's and the refresher's threads when there is something to take.
    orvo_ui::FrameRequest request_frame;
    WatchSettings watch;
    // How the repository is read again; `load` when empty.
    LoadFunction load;
};

// A refresh running longer than this says so in the status line.
inline constexpr std::chrono::milliseconds long_refresh{300};

// Below this window width the layout is narrow (except on Branches & Remotes).
inline constexpr double wide_breakpoint = 760;

class GitClientApp final : public orvo_ui::Application {
  public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::string_view type_name = "GitClientApp";
    static constexpr std::string_view handled_action_resource = "git_client.operation";
    static constexpr std::string_view outgoing_action_kind = "git_client.action";

    // Starts in `mode` on `snapshot` (loaded, empty or demonstration data) with the screen, diff
    // layout and flap choice of GIT_CLIENT_SCREEN, GIT_CLIENT_SPLIT and GIT_CLIENT_FLAP_OPEN.
    GitClientApp(RepositoryMode mode, RepoSnapshot snapshot, DiffTable diffs);
    ~GitClientApp() override;
    GitClientApp(const GitClientApp&) = delete;
    GitClientApp& operator=(const GitClientApp&) = delete;

    // --- orvo_ui::Application ---

    // Collects a finished remote job, then synchronises the view settings with the document.
    void update(orvo_ui::PersistedDocument& document) override;
    // Stores the bounds and tells the flap whether this frame is narrow.
    void layout(const orvo_ui::Rect& bounds) override;
    void draw(orvo_ui::Scene& scene, orvo_ui::TextRenderer& text,
              const orvo_ui::Theme& theme) override;                  // src/ui
    bool handle_event(const orvo_ui::InputEvent& event) override;     // src/ui
    [[nodiscard]] orvo_ui::AccessNode accessibility() const override; // src/ui
    bool perform_action(std::string_view node_id,
                        const orvo_ui::AccessAction& action) override;            // src/ui
    [[nodiscard]] std::optional<orvo_ui::Rect> text_input_caret() const override; // src/ui
    // Starts following the open repository's changes (src/app/app_live.cpp).
    void window_opened(orvo_ui::FrameRequest request_frame) override;
    // Checks whether the repository changed while the window was in the background.
    void window_activated() override;
    // The palette takes the typing while it is open; closing it gives the focus back.
    void palette_opened() override;
    void palette_closed(orvo_ui::PaletteClose how) override;
    // The catalogue and the perform and poll calls below, for the window's command palette.
    [[nodiscard]] orvo_ui::ActionHost* action_host() override;
    // While the flap animates, a remote job is in flight or a text input blinks its caret.
    [[nodiscard]] bool needs_another_frame() const override;
    // The oldest setting action not yet taken, encoded for the action host.
    std::optional<orvo_ui::TypedAction> take_outgoing_action() override;

    // --- set-up by the launch factories ---

    // The "split" scene: split layout, kept over the persisted value at the first update.
    void force_split_layout();
    // Fills the commit box: the first line becomes the summary, the lines after it (and the blank
    // line that parts them) the description.
    void set_commit_message(std::string_view text);
    void set_branch_name(std::string_view text);

    // --- repository state ---

    [[nodiscard]] const RepoSnapshot& snapshot() const { return snapshot_; }
    [[nodiscard]] const DiffTable& diffs() const { return diffs_; }
    // Moves on with every snapshot shown (opened, reloaded, or moved by an operation), so that a
    // press can tell whether the rows under the pointer may have moved since the one before it.
    [[nodiscard]] uint64_t snapshot_version() const { return snapshot_version_; }
    [[nodiscard]] const HistoryGraph& graph() const { return graph_; }
    // What the window works on: the snapshot is the open repository's, the demonstration's, or
    // empty while no repository is open.
    [[nodiscard]] const RepositoryMode& repository_mode() const { return mode_; }
    template <typename Mode> [[nodiscard]] bool in_mode() const {
        return std::holds_alternative<Mode>(mode_);
    }

    // --- selection, navigation, scrolling ---

    [[nodiscard]] const ChangeSelection& selected_change() const { return selected_change_; }
    // The selected entry of the snapshot; nothing when no change is selected or it is gone.
    [[nodiscard]] const ChangeEntry* selected_entry() const;
    // The diff of the selected entry; nothing when there is none in the diff table.
    [[nodiscard]] const FileDiff* selected_diff() const;
    // Selects a change and scrolls the diff back to its top.
    void select_change(ChangeArea area, size_t index);
    [[nodiscard]] size_t selected_commit() const { return selected_commit_; }
    // Selects a history row, shows its files from their top and asks for them when they are not
    // known yet.
    void select_commit(size_t index);

    // --- the selected commit's changes and the history's pages (src/app/app_history.cpp) ---

    // Shows History with a loaded commit selected and, at the next frame, scrolled into view; a
    // filter that hides it is emptied.
    void show_commit(size_t index);
    // Whether the next frame is to bring the selected commit into view; asking clears it.
    [[nodiscard]] bool take_commit_reveal() { return std::exchange(reveal_commit_, false); }
    // Asks the reader for the selected commit's files unless they are known or asked for.
    void read_selected_commit_files();
    // The selected commit's changes as far as read; nothing before the first files arrive.
    [[nodiscard]] const CommitChangesView* selected_commit_changes() const;
    // The file of the selected commit that the keys and the diff are on; nothing before one is
    // chosen.
    [[nodiscard]] std::optional<size_t> commit_file() const { return commit_file_; }
    // Whether the commit detail shows the diff of commit_file() instead of the files.
    [[nodiscard]] bool commit_diff_open() const { return commit_diff_open_ && commit_file_; }
    // Moves the files' cursor, within the files read.
    void choose_commit_file(size_t index);
    // Shows the diff of one file of the selected commit, asking for it when not known yet.
    void open_commit_file(size_t index);
    // Back from a file's diff to the commit's files.
    void close_commit_file();
    // The diff of the open file; nothing while it is read or when it failed.
    [[nodiscard]] const FileDiff* open_commit_diff() const;
    // Why the open file's diff could not be read.
    [[nodiscard]] const std::string* open_commit_diff_failure() const;

    // The commits past the loaded ones are being read.
    [[nodiscard]] bool history_loading() const { return history_loading_; }
    // The loaded history reaches its end: no commit follows the last one loaded.
    [[nodiscard]] bool history_complete() const { return history_complete_; }
    // Asks for the next `count` commits after the loaded ones, unless they are being read already
    // or none follow. The demonstration has no more.
    void load_more_history(size_t count = history_window);
    // The reader has nothing to work on and nothing left to take.
    [[nodiscard]] bool commit_reader_quiet() const {
        return !commit_reader_ || commit_reader_->quiet();
    }
    // Takes the background reader's messages without waiting.
    void poll_commit_reader();
    // For scripts: waits (at most `bound`) until the reader has answered what was asked, then
    // takes its messages; true when it had.
    bool settle_commit_reader(std::chrono::milliseconds bound);

    // The text the commit list is narrowed to, and the rows it then shows: indices into the
    // loaded history of the commits whose summary, author or id (from its start) hold it,
    // ignoring ASCII case; every row while the text is empty.
    [[nodiscard]] const orvo_ui::TextInput& history_filter_input() const { return history_filter_; }
    [[nodiscard]] orvo_ui::TextInput& history_filter_input() { return history_filter_; }
    [[nodiscard]] bool history_filtered() const;
    [[nodiscard]] const std::vector<size_t>& shown_commits() const;
    // The rows of the list as shown, and the loaded commit a row shows.
    [[nodiscard]] size_t shown_commit_count() const;
    [[nodiscard]] size_t shown_commit(size_t row) const;

    [[nodiscard]] Screen screen() const { return screen_; }
    // Shows a screen: drops focus and any armed confirmation, and re-decides the flap layout.
    void switch_screen(Screen screen);

    [[nodiscard]] const ScrollOffsets& scroll() const { return scroll_; }
    [[nodiscard]] ScrollOffsets& scroll() { return scroll_; }

    [[nodiscard]] const orvo_ui::nav_split::FlapState& flap() const { return flap_; }
    [[nodiscard]] orvo_ui::nav_split::FlapState& flap() { return flap_; }
    // Narrow below the wide breakpoint, except on Branches & Remotes, which has no flap.
    [[nodiscard]] bool narrow() const;
    [[nodiscard]] const orvo_ui::Rect& bounds() const { return bounds_; }
    // Seconds since the previous call (or construction), and `now` becomes the last frame.
    [[nodiscard]] double take_frame_interval(Clock::time_point now);

    // --- text inputs and confirmation ---

    // The commit box's summary line and its description of several lines.
    [[nodiscard]] const orvo_ui::TextInput& commit_input() const { return commit_input_; }
    [[nodiscard]] orvo_ui::TextInput& commit_input() { return commit_input_; }
    [[nodiscard]] const orvo_ui::TextInput& description_input() const { return description_input_; }
    [[nodiscard]] orvo_ui::TextInput& description_input() { return description_input_; }
    [[nodiscard]] const orvo_ui::TextInput& branch_input() const { return branch_input_; }
    [[nodiscard]] orvo_ui::TextInput& branch_input() { return branch_input_; }
    [[nodiscard]] const orvo_ui::TextInput& path_input() const { return path_input_; }
    [[nodiscard]] orvo_ui::TextInput& path_input() { return path_input_; }

    // The region with keyboard focus. A text input region takes the typing, except after the
    // command palette ran an action: the keys then drive the window until the input is entered
    // again (Enter, a press, Tab).
    [[nodiscard]] FocusRegion focused_region() const { return focus_; }
    void focus_region(FocusRegion region);
    // The text input that takes the typing; None while the focus is elsewhere.
    [[nodiscard]] FocusedInput focused_input() const {
        return typing_ ? input_of(focus_) : FocusedInput::None;
    }
    // Exactly the focused input carries the focus flag.
    void focus_input(FocusedInput input) { focus_region(region_of(input)); }
    // The Branches & Remotes card the arrow and page keys scroll.
    [[nodiscard]] std::optional<RefsCard> focused_card() const { return card_of(focus_); }
    void focus_card(RefsCard card) { focus_region(region_of(card)); }
    void clear_focus() { focus_region(FocusRegion::None); }

    // The text the rows of a card are narrowed to; only Branches and Tags take one, the other
    // cards answer an empty text.
    [[nodiscard]] const std::string& card_filter(RefsCard card) const;
    // Narrows a card's rows and scrolls it back to its top; ignored for Stashes and Remotes.
    void set_card_filter(RefsCard card, std::string text);
    [[nodiscard]] const std::optional<CardMark>& card_mark() const { return card_mark_; }
    [[nodiscard]] std::optional<CardMark>& card_mark() { return card_mark_; }
    // Shows Branches & Remotes with the card of `mark` focused and its row marked; a filter that
    // would hide the row is dropped.
    void show_card_row(CardMark mark);

    [[nodiscard]] const PendingConfirmation& pending_confirmation() const { return pending_; }
    void disarm() { pending_ = NoConfirmation{}; }
    // Arm a confirmation for the selected change, hunk `hunk` of its diff, or a branch. Nothing
    // is armed when the target does not exist.
    void arm_discard_file();
    void arm_discard_hunk(size_t hunk);
    void arm_delete_branch(std::string name);
    void arm_stage_conflicted(std::string path);
    // Whether the armed confirmation is for exactly this target as it is now.
    [[nodiscard]] bool discard_file_armed() const;
    [[nodiscard]] bool discard_hunk_armed(size_t hunk) const;
    [[nodiscard]] bool delete_branch_armed(std::string_view name) const;
    [[nodiscard]] bool stage_conflicted_armed(std::string_view path) const;
    // Arms the discard of the chosen lines, and whether it is armed for exactly those lines as
    // the diff shows them now.
    void arm_discard_lines();
    [[nodiscard]] bool discard_lines_armed() const;
    // A conflicted entry of the open repository whose working-tree file still has conflict
    // markers, read now: the user may have resolved it since the snapshot was loaded.
    [[nodiscard]] bool conflict_markers_left(const ChangeEntry& entry) const;

    // --- messages and settings ---

    [[nodiscard]] const std::optional<std::string>& status_message() const { return status_; }
    void set_status_message(std::optional<std::string> message) { status_ = std::move(message); }

    [[nodiscard]] const ViewSettings& settings() const { return settings_; }
    [[nodiscard]] const SettingsSync& settings_sync() const { return settings_sync_; }
    // The layout switch and the "d" key: flips the layout, scrolls the diff to its top and
    // raises SetDiffLayout.
    void toggle_diff_layout();
    // The syntax toggle: flips highlighting and raises SetSyntaxHighlight.
    void toggle_syntax_highlight();
    // Records a setting action for the action host, after those not yet taken: each one changes
    // its own setting, so none may be lost. Taken by reference: GCC 12 at -O3 reads the by-value
    // variant's move, inlined here, as a use of uninitialised memory and fails the Release build.
    void raise_setting_action(const GitClientAction& action);

    // --- refresh ---

    // Re-reads the repository at the repository path; a failed load changes nothing.
    void reload();
    // The Open button: loads the repository named by the path input.
    void open_repository_from_input();
    // The last step of every local operation: the failure text into the status message, or the
    // status cleared and the snapshot reloaded.
    void finish_operation(const Status& result);

    // --- following outside changes (src/app/app_live.cpp) ---

    // From now on, changes made outside the window (an editor, `git` in a terminal) are seen by
    // a watcher and loaded on a background thread; the snapshot follows at the next update,
    // keeping the user's place. Again for each repository opened later. The window calls it
    // when it opens; headless runs never do.
    void start_live(LiveSettings settings);
    // A load of an outside change has been running for long_refresh or more.
    [[nodiscard]] bool refreshing() const;
    // The watches are set up (off the UI thread, after start_live) and what changed meanwhile
    // has been asked for.
    [[nodiscard]] bool watching() const { return watcher_ != nullptr; }
    // Whether the working tree is watched; false until the watches are set up, for a working
    // tree too large to watch, or without a repository (checked on activation and on a timer
    // instead).
    [[nodiscard]] bool watching_working_tree() const;

    // --- lines chosen in the selected change's diff (src/app/app_lines.cpp) ---

    [[nodiscard]] const std::optional<LineSelection>& line_selection() const {
        return line_selection_;
    }
    // A press on line `line` of the diff: a new selection there, or with `extend` (Shift, a drag)
    // the selection stretched to it.
    void select_line(size_t line, bool extend);
    // Shift+Up and Shift+Down: the selection's moving end goes `step` code lines on; without a
    // selection one begins at the first changed line in view (`first_shown`, a diff line).
    void extend_line_selection(int step, size_t first_shown);
    void clear_line_selection() { line_selection_.reset(); }
    // The added and deleted lines chosen, ascending, in the layout the diff is drawn in.
    [[nodiscard]] std::vector<size_t> chosen_lines() const;
    // The chosen lines as an operation addresses them; nothing when none are chosen.
    [[nodiscard]] std::optional<LinesTarget> chosen_target() const;

    // --- the commit message and amend (src/app/app_commit_message.cpp) ---

    // The message the box holds: the summary, then the description after a blank line when the
    // description is not blank. Nothing is trimmed: the commit records what was typed.
    [[nodiscard]] std::string commit_message() const;
    // HEAD has a commit to replace (not an unborn branch).
    [[nodiscard]] bool amend_offered() const;
    [[nodiscard]] bool amending() const { return amending_; }
    // The amend toggle: on, the box shows the last commit's message and what was typed waits;
    // off, what was typed comes back.
    void toggle_amend();
    // HEAD's commit is on its branch's upstream already: a push of its replacement is refused.
    [[nodiscard]] bool amend_rewrites_pushed() const;

    // --- local entry points (each refused while a remote job is in flight) ---

    // Stages an unstaged or untracked entry, unstages a staged one.
    void toggle_file(ChangeArea area, size_t position);
    void stage_all();
    void unstage_all();
    // Disarms the confirmation, then discards the entry's working-tree changes.
    void discard_file(ChangeArea area, size_t position);
    // Stages or unstages one hunk of the selected change, as its diff shows it.
    void toggle_hunk(size_t hunk);
    void discard_hunk(size_t hunk);
    // Stages or unstages (by the selected change's area) the chosen lines, then forgets them.
    void move_chosen_lines();
    // Disarms the confirmation, then discards the chosen lines from the working tree.
    void discard_chosen_lines();
    // The same for lines a typed request names: stages or unstages, or discards, `target`.
    void move_lines(const LinesTarget& target, bool unstage);
    void discard_lines(const LinesTarget& target);
    // Commits (or, while amending, replaces the last commit) with the box's message.
    void commit_from_box();
    // Commits the staged changes with `message` exactly as given, line feeds and all.
    void commit_staged(const std::string& message);
    // Replaces HEAD's commit by one of the index with `message`, keeping its author.
    void amend_last_commit(const std::string& message);
    void create_branch_from_box();
    // Creates branch `name` (trimmed, nothing else) from HEAD and checks it out; on success the
    // branch box is emptied. A typed request names its branch here: the box would drop the
    // characters git refuses and so create a branch of another name.
    void create_branch_named(std::string_view name);
    void reference_action(const ReferenceAction& action);

    // --- remote work ---

    // True from a successful start until the job's result has been taken over.
    [[nodiscard]] bool remote_busy() const { return remote_job_.has_value(); }
    // Sets the status message to the busy text and answers true while a remote job is in flight.
    [[nodiscard]] bool refuse_while_remote_busy();
    // Starts fetch, pull or push on the remote worker; the failure text when it cannot start.
    [[nodiscard]] std::expected<void, std::string>
    start_remote(RemoteKind kind, std::optional<std::string> remote,
                 std::optional<LifecycleHandle> lifecycle);
    // The Fetch, Pull and Push buttons: the worker, or a simulation in demonstration mode.
    void press_remote_button(RemoteKind kind);
    // Takes a finished job's result without waiting: status message, then reload.
    void poll_remote();
    // For an action started with `handle`: progress once, then completion or failure once.
    [[nodiscard]] LifecycleReport lifecycle_poll(const LifecycleHandle& handle);

    // --- typed operations (the action host's calls; src/app/typed_operations.cpp) ---

    // The plain perform call: an encoded operation dispatched to completion. Fetch, pull and
    // push are refused here, since their outcome arrives only after this call has returned.
    [[nodiscard]] orvo_actions::ActionOutcome perform_operation(orvo_actions::OperationType type,
                                                                std::string_view type_id,
                                                                std::string_view json);
    // The perform call that can follow a long-running action: fetch, pull and push go to the
    // remote worker and answer pending; everything else is dispatched as by perform_operation.
    [[nodiscard]] orvo_actions::LifecycleOutcome
    perform_operation_lifecycle(const orvo_actions::LifecycleHandle& handle,
                                orvo_actions::OperationType type, std::string_view type_id,
                                std::string_view json);
    // The host's poll of a pending action: progress once, then its completion or failure once.
    [[nodiscard]] orvo_actions::LifecyclePoll
    poll_operation(const orvo_actions::LifecycleHandle& handle);
    // The resource catalogue of the current snapshot, with the view settings of `document`.
    [[nodiscard]] orvo_actions::Resource
    action_resources(const orvo_ui::PersistedDocument& document,
                     CatalogueReach reach = CatalogueReach::Limited) const;

    // --- frame memory of src/ui ---

    [[nodiscard]] FrameMemory& frame() { return *frame_; }
    [[nodiscard]] const FrameMemory& frame() const { return *frame_; }

  private:
    void replace_repository(RepoSnapshot snapshot, DiffTable diffs);
    // Shows a new snapshot: the version moves on and the graph is laid out again.
    void take_snapshot(RepoSnapshot snapshot, DiffTable diffs);
    // Watcher, refresher and stamps for the open repository, or none.
    void restart_live();
    // Takes the watcher once set up, a finished outside load, and starts a load for changes the
    // watcher settled.
    void poll_live();
    void take_watcher();
    void refresh_in_background(bool changes_only);
    // Replaces the snapshot by one loaded after an outside change, where the user stays; a load
    // of the changes only keeps the shown history and references.
    void adopt_outside_load(LoadedRepository loaded, bool changes_only);
    // The selection stays on the anchor's file, and its diff keeps its scroll, while it is
    // listed on the same side.
    void keep_change_selection(const std::optional<SelectionAnchor>& anchor, double diff_scroll);
    // Whether the armed confirmation's target is the same in `snapshot` and `diffs`.
    [[nodiscard]] bool confirmation_holds(const RepoSnapshot& snapshot,
                                          const DiffTable& diffs) const;
    // Selects the wanted commit once it is among the loaded ones.
    void select_wanted_commit();
    // A new reader for the open repository (none otherwise), and no pages or changes of the one
    // before.
    void restart_commit_reader();
    // Empties what was read of the commits and the pages: the snapshot was replaced.
    void forget_history_reading();
    void take_history_page(HistoryPageRead page);
    void select_first_change();
    // Where the selection and the diff scroll stood when a move of the change lists began.
    struct MoveStart {
        std::optional<SelectionAnchor> anchor;
        double diff_scroll = 0;
    };
    [[nodiscard]] MoveStart move_start() const;
    // After a move of the change lists: the selection stays with the user's work (see
    // selection_after_move), and the diff keeps its scroll while it shows the same file.
    void keep_selection(const MoveStart& start);
    // finish_operation, then keep_selection when the operation succeeded.
    void finish_move(const Status& result, const MoveStart& start);
    // Hunk `hunk` of the selected change as its diff shows it.
    [[nodiscard]] HunkTarget shown_target(size_t hunk) const;
    void update_flap_layout();
    // Whether the focused region's text input takes the typing; sets the inputs' focus flags.
    void set_typing(bool typing);
    // What a move of the change lists selects afterwards: the user's work (stage, unstage), or
    // the first change (a commit, which empties a list the user is done with).
    enum class AfterMove : uint8_t { KeepSelection, SelectFirst };
    // A move of the change lists, ended as an operation: `on_repository` on the open repository,
    // or else `on_snapshot` on the snapshot in memory (the demonstration's; the empty state's has
    // nothing to move). Whether the move was made.
    template <typename OnRepository, typename OnSnapshot>
    bool move_changes(OnRepository on_repository, OnSnapshot on_snapshot,
                      AfterMove after = AfterMove::KeepSelection);
    void simulate_remote(RemoteKind kind);

    // Repository state.
    RepoSnapshot snapshot_;
    DiffTable diffs_;
    HistoryGraph graph_;
    RepositoryMode mode_;
    uint64_t snapshot_version_ = 0;

    // Selection, navigation, input.
    ChangeSelection selected_change_;
    size_t selected_commit_ = 0;
    ScrollOffsets scroll_;
    Screen screen_ = Screen::Changes;
    FocusRegion focus_ = FocusRegion::None;
    bool typing_ = false;
    // Whether a text input took the typing when the palette opened.
    bool typing_before_palette_ = false;
    std::array<std::string, 2> card_filters_; // Branches, Tags
    std::optional<CardMark> card_mark_;
    orvo_ui::TextInput commit_input_;
    orvo_ui::TextInput description_input_;
    // While amending, the summary and description typed before the toggle went on.
    bool amending_ = false;
    std::pair<std::string, std::string> typed_before_amend_;
    std::optional<LineSelection> line_selection_;
    orvo_ui::TextInput branch_input_;
    orvo_ui::TextInput path_input_;
    PendingConfirmation pending_;
    orvo_ui::nav_split::FlapState flap_;
    Clock::time_point last_frame_;

    // The selected commit's changes and the history's pages.
    std::unique_ptr<CommitWorker> commit_reader_;
    CommitChangesCache commit_changes_;
    std::string files_requested_; // the commit whose files were asked for last
    std::optional<size_t> commit_file_;
    bool commit_diff_open_ = false;
    bool history_loading_ = false;
    bool reveal_commit_ = false;
    bool history_complete_ = false;
    orvo_ui::TextInput history_filter_;
    struct ShownCommits {
        std::string text;
        size_t loaded = 0;
        uint64_t version = 0;
        std::vector<size_t> rows;
    };
    mutable std::optional<ShownCommits> shown_commits_;

    // Following outside changes.
    std::optional<LiveSettings> live_settings_;
    // The watches of a large tree take seconds to set up: it is done off the UI thread.
    std::future<std::expected<std::unique_ptr<RepositoryWatcher>, Error>> watcher_setup_;
    std::unique_ptr<RepositoryWatcher> watcher_;
    std::unique_ptr<SnapshotRefresher> refresher_;
    std::optional<StampReader> stamp_reader_;
    RepositoryStamps loaded_stamps_;         // as they were when the shown snapshot began to load
    RepositoryWatcher::Counts seen_changes_; // the watcher's counts the shown snapshot answers
    // Moves on with every load on the UI thread: a refresh begun before it read older state.
    uint64_t local_loads_ = 0;
    // A commit selected before an outside reload, beyond the first window: selected again when
    // its page arrives, with its files' cursor and scroll.
    struct WantedCommit {
        std::string id;
        std::optional<size_t> file;
        bool diff_open = false;
        double detail_scroll = 0;
        double diff_scroll = 0;
    };
    std::optional<WantedCommit> wanted_commit_;

    // Messages and outside work.
    std::optional<std::string> status_;
    std::optional<RemoteJob> remote_job_;
    std::deque<GitClientAction> outgoing_actions_;

    // Settings.
    ViewSettings settings_;
    SettingsSync settings_sync_;

    // Layout memory.
    orvo_ui::Rect bounds_;
    std::unique_ptr<FrameMemory, FrameMemoryDeleter> frame_;
    std::unique_ptr<ActionHostAdapter> action_host_;
};

} // namespace git_client
