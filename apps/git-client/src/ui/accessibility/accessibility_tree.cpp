// The semantic tree: one node per control drawn in the last frame, with the texts and selection
// of the current state. Rectangles come only from the hit lists, so a node always points at
// something a press can reach, or, for a row scrolled out of view, at where that row lies.
#include "ui/accessibility/accessibility_tree.hpp"

#include "app/git_client_app.hpp"
#include "orvo_ui/text/i18n.hpp"
#include "ui/changes/commit_box.hpp"
#include "ui/diff/diff_file_bar.hpp"
#include "ui/frame/frame_layout.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/screen_names.hpp"
#include "ui/history/commit_detail.hpp"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <utility>

namespace git_client::ui {
namespace {

using orvo_ui::AccessNode;
using orvo_ui::AccessRole;
using orvo_ui::Rect;

// Unlike the lower-case wire names, the ids spell the areas as the pane's section titles do.
std::string_view area_id_name(ChangeArea area) {
    switch (area) {
    case ChangeArea::Staged:
        return "Staged";
    case ChangeArea::Unstaged:
        return "Unstaged";
    case ChangeArea::Untracked:
        return "Untracked";
    }
    // Reached only for a value outside the three enumerators.
    return "Unknown";
}

// Collects nodes in publishing order. A node whose rectangle is empty is dropped, so a control the
// last frame did not draw publishes nothing. That order is what semantic_node_rect counts when it
// looks a node up by index.
class NodeList {
  public:
    void add(std::string id, std::string label, AccessRole role, const Rect& rect,
             bool selected = false) {
        AccessNode node;
        node.id = std::move(id);
        node.label = std::move(label);
        node.role = role;
        node.rect = rect;
        node.selected = selected;
        add(std::move(node));
    }

    // A text input reports its own role, value and focus; the window names it.
    void add_input(const orvo_ui::TextInput& input, std::string_view id, std::string_view label) {
        AccessNode node = input.accessibility();
        node.id = id;
        node.label = label;
        node.rect = input.rect();
        add(std::move(node));
    }

    // Called once, as the last step of semantic_nodes.
    [[nodiscard]] std::vector<AccessNode> take() { return std::move(nodes_); }

    void add(AccessNode node) {
        if (!node.rect.empty())
            nodes_.push_back(std::move(node));
    }

    std::vector<AccessNode> nodes_;
};

// The changes pane or the commit list, as the last frame shared the content area.
bool side_shown(const GitClientApp& app) {
    // Recomputes the layout from the inputs the frame used (bounds, header height, screen, narrow
    // flag, and the flap's reveal and slide), so the answer matches what was drawn.
    const ContentLayout layout =
        content_layout(app.bounds(), app.frame().header_height, app.screen(), app.narrow(),
                       app.flap().reveal(), app.flap().slide());
    return !layout.side.empty();
}

// The navigation flap covers the content only in the narrow layout, and never on the Branches
// screen. While it covers the content, the header controls after the toggle are withheld, and so
// are the diff and the commit detail.
bool overlay_open(const GitClientApp& app) {
    return app.screen() != Screen::Branches && app.narrow() && app.flap().is_open();
}

void add_header(const GitClientApp& app, NodeList& nodes) {
    const FrameMemory& frame = app.frame();
    // Published before the overlay check, so the toggle that closes the flap is always reachable.
    nodes.add("git.navigation-toggle",
              app.flap().is_open() ? "Hide repository navigation" : "Show repository navigation",
              AccessRole::Button, frame.navigation_toggle);
    if (overlay_open(app))
        return;
    nodes.add("git.status", frame.status_text, AccessRole::StatusText, frame.title_block);
    // Only the tab of the current screen is marked selected.
    for (const TabHit& tab : frame.tabs)
        nodes.add(std::string(screen_node_id(tab.screen)), std::string(screen_label(tab.screen)),
                  AccessRole::Tab, tab.rect, tab.screen == app.screen());
    nodes.add("git.diff-layout", "Diff layout", AccessRole::Button, frame.layout_switch);
    nodes.add("git.syntax-highlight", "Syntax highlighting", AccessRole::Button,
              frame.syntax_toggle);
}

void add_pane_hit(const GitClientApp& app, const PaneHit& hit, NodeList& nodes) {
    const std::vector<ChangeEntry>& list = app.snapshot().list(hit.area);
    const bool names_entry = hit.kind == PaneHitKind::Row || hit.kind == PaneHitKind::RowButton;
    // Only row and row-button hits index into the area's list. An index past the list's end
    // publishes nothing rather than reading out of range.
    if (names_entry && hit.index >= list.size())
        return;
    const std::string_view area = area_id_name(hit.area);
    switch (hit.kind) {
    case PaneHitKind::Row: {
        const ChangeEntry& entry = list[hit.index];
        const bool selected = app.selected_change() == ChangeSelection{hit.area, hit.index};
        // For example, an unstaged row for src/a.c gets the id git.change.open:Unstaged:src/a.c.
        nodes.add(fmt::format("git.change.open:{}:{}", area, entry.path),
                  fmt::format("Open {} diff, {}", entry.path, badge(entry.kind)),
                  AccessRole::ListItem, hit.rect, selected);
        return;
    }
    case PaneHitKind::RowButton: {
        // A staged row's button unstages it, and an unstaged or untracked row's button stages it.
        // So a staged path x gives the id git.change.Unstage:Staged:x with the label "Unstage x".
        const std::string_view verb = hit.area == ChangeArea::Staged ? "Unstage" : "Stage";
        const std::string& path = list[hit.index].path;
        nodes.add(fmt::format("git.change.{}:{}:{}", verb, area, path),
                  fmt::format("{} {}", verb, path), AccessRole::Button, hit.rect);
        return;
    }
    case PaneHitKind::StageAll:
        nodes.add(fmt::format("git.changes.stage-all:{}", area), "Stage all changes",
                  AccessRole::Button, hit.rect);
        return;
    case PaneHitKind::UnstageAll:
        nodes.add(fmt::format("git.changes.unstage-all:{}", area), "Unstage all changes",
                  AccessRole::Button, hit.rect);
        return;
    case PaneHitKind::Commit:
        nodes.add("git.changes.commit",
                  app.amending() ? "Amend last commit" : "Commit staged changes",
                  AccessRole::Button, hit.rect);
        return;
    case PaneHitKind::AmendToggle:
        nodes.add("git.changes.amend",
                  app.amending() ? "Stop amending the last commit" : "Amend the last commit",
                  AccessRole::Button, hit.rect, app.amending());
        return;
    case PaneHitKind::CommitInput:
    case PaneHitKind::CommitDescription:
        return; // published once, after the pane's own controls
    }
}

std::string diff_line_label(const DiffLine& line) {
    // Added and context lines are numbered by their new side, deleted lines by their old side. A
    // missing number leaves a gap, as in "added line : text".
    const auto number = [](const std::optional<uint32_t>& no) {
        return no ? std::to_string(*no) : std::string();
    };
    switch (line.kind) {
    case DiffLineKind::Added:
        return fmt::format("added line {}: {}", number(line.new_no), line.text);
    case DiffLineKind::Deleted:
        return fmt::format("deleted line {}: {}", number(line.old_no), line.text);
    case DiffLineKind::Context:
        return fmt::format("line {}: {}", number(line.new_no), line.text);
    case DiffLineKind::HunkHeader:
    case DiffLineKind::FileHeader:
        break;
    }
    // Hunk and file headers are read as their raw text.
    return line.text;
}

// The summary's length, once the box shows it.
void add_summary_length(const GitClientApp& app, NodeList& nodes) {
    const size_t length = summary_length(app.commit_input().text());
    // Nothing is published up to the soft limit. Past it, the label names the hard limit once the
    // summary exceeds that as well, and the soft limit otherwise. The node reuses the message
    // input's rectangle.
    if (length <= summary_soft_limit)
        return;
    nodes.add("git.commit-summary-length",
              fmt::format("Summary is {} characters, longer than {}", length,
                          length > summary_hard_limit ? summary_hard_limit : summary_soft_limit),
              AccessRole::StatusText, app.commit_input().rect());
}

// The diff's lines in view, the chosen ones selected, and the buttons that move the chosen lines.
void add_chosen_lines(const GitClientApp& app, NodeList& nodes) {
    const ChangesMemory& memory = app.frame().changes;
    const FileDiff* diff = memory.diff.drawn;
    // Without a drawn diff there are neither line nodes nor line buttons.
    if (!diff)
        return;
    // The binary_search below needs these indices in ascending order.
    const std::vector<size_t> chosen = app.chosen_lines();
    for (const ShownDiffLine& shown : memory.diff.shown_lines) {
        // Skips shown entries past the diff's end and lines that is_code rejects.
        if (shown.line >= diff->lines.size() || !is_code(diff->lines[shown.line].kind))
            continue;
        // Each line is clipped to the diff body. A partly scrolled line points at its visible
        // part, and a line wholly outside the body comes out empty and is dropped.
        nodes.add(fmt::format("git.diff-line:{}", shown.line),
                  diff_line_label(diff->lines[shown.line]), AccessRole::ListItem,
                  shown.rect.intersected(memory.diff.body),
                  std::ranges::binary_search(chosen, shown.line));
    }
    // Whether the move button stages or unstages depends on the area of the selected change.
    const bool staged = app.selected_change().area == ChangeArea::Staged;
    for (const LinesButton& button : memory.line_buttons)
        nodes.add(button.kind == HunkButtonKind::Discard ? "git.lines:Discard" : "git.lines:Toggle",
                  button.kind == HunkButtonKind::Discard
                      ? discard_lines_label(chosen.size(), app.discard_lines_armed())
                      : move_lines_label(chosen.size(), staged),
                  AccessRole::Button, button.rect);
}

std::string hunk_label(const GitClientApp& app, HunkButtonKind kind) {
    if (kind == HunkButtonKind::Discard)
        return "Discard hunk";
    // As with the pane rows, a staged change's hunk unstages and any other hunk stages.
    return app.selected_change().area == ChangeArea::Staged ? "Unstage hunk" : "Stage hunk";
}

void add_changes_screen(const GitClientApp& app, NodeList& nodes) {
    const ChangesMemory& memory = app.frame().changes;
    // The pane's rows, the commit inputs and the amend warning appear only while the side is
    // shown.
    if (side_shown(app)) {
        for (const PaneHit& hit : memory.pane_hits)
            add_pane_hit(app, hit, nodes);
        nodes.add_input(app.commit_input(), "git.commit-message", "Commit message");
        // Published between the two inputs, so that it is read right after the message it
        // measures.
        add_summary_length(app, nodes);
        nodes.add_input(app.description_input(), "git.commit-description", "Commit description");
        // The warning uses the amend toggle's rectangle, so it is dropped whenever the toggle was
        // not drawn.
        if (app.amending() && app.amend_rewrites_pushed())
            nodes.add("git.changes.amend-warning", "Already pushed: the push will be refused",
                      AccessRole::StatusText, memory.amend_toggle);
    }
    // The diff is drawn whenever the overlay does not cover it, with the pane beside it or (in
    // the narrow layout with the navigation closed) alone.
    if (overlay_open(app))
        return;
    // Ids carry the hunk number and the action, for example git.hunk:2:Toggle for staging or
    // unstaging hunk 2.
    for (const HunkButton& button : memory.hunk_buttons)
        nodes.add(fmt::format("git.hunk:{}:{}", button.hunk,
                              button.kind == HunkButtonKind::Discard ? "Discard" : "Toggle"),
                  hunk_label(app, button.kind), AccessRole::Button, button.rect);
    // Always offered; NodeList drops it when the frame drew no discard button.
    nodes.add("git.discard-file", "Discard file changes", AccessRole::Button, memory.discard_file);
    add_chosen_lines(app, nodes);
}

std::string_view file_kind_name(ChangeKind kind) {
    switch (kind) {
    case ChangeKind::Added:
        return "Added";
    case ChangeKind::Modified:
        return "Modified";
    case ChangeKind::Deleted:
        return "Deleted";
    case ChangeKind::Renamed:
        return "Renamed";
    case ChangeKind::Untracked:
        return "Untracked";
    case ChangeKind::Conflicted:
        return "Conflicted";
    case ChangeKind::TypeChanged:
        return "Type changed";
    }
    // Reached only for a value outside the listed kinds.
    return "Changed";
}

// The selected commit's files (every one read, those out of view where their rows lie), or the
// open file's bar and its lines in view.
void add_commit_detail(const GitClientApp& app, NodeList& nodes) {
    const HistoryMemory& memory = app.frame().history;
    const CommitChangesView* changes = app.selected_commit_changes();
    if (!changes)
        return;
    // While a file's diff is open, only the back button and that diff's lines in view are
    // published, not the file list. Unlike the changes diff, these rectangles are not clipped to a
    // body and no line kind is skipped.
    if (app.commit_diff_open()) {
        nodes.add("git.commit-files-back", "Back to the changed files", AccessRole::Button,
                  memory.back_button);
        const FileDiff* diff = app.open_commit_diff();
        // The back button is already published even when the open diff cannot be found.
        if (!diff)
            return;
        for (const ShownDiffLine& shown : memory.commit_diff.shown_lines)
            if (shown.line < diff->lines.size())
                nodes.add(fmt::format("git.commit-diff-line:{}", shown.line),
                          diff_line_label(diff->lines[shown.line]), AccessRole::ListItem,
                          shown.rect);
        return;
    }
    // The first drawn row anchors every position, so with no drawn rows no file is published.
    if (memory.file_rows.empty())
        return;
    const CommitFileRow& first = memory.file_rows.front();
    for (size_t index = 0; index < changes->files.size(); ++index) {
        const CommitFile& file = changes->files[index];
        // The indices are converted to double, so files before the first drawn row get a negative
        // shift instead of a wrapped-around one. For example, with the first drawn row at index 3
        // and a pitch of 24, file 1 sits 48 above it and file 5 sits 48 below.
        const double shift =
            (static_cast<double>(index) - static_cast<double>(first.index)) * memory.file_pitch;
        nodes.add(fmt::format("git.commit-file:{}", index),
                  fmt::format("{} {}, {}", file_kind_name(file.kind), file_title(file),
                              file_counts(file)),
                  AccessRole::ListItem, first.rect.translated(0, shift),
                  app.commit_file() == index);
    }
}

void add_history_screen(const GitClientApp& app, NodeList& nodes) {
    // The filter input and the commit rows appear only while the list side is shown.
    if (side_shown(app)) {
        nodes.add_input(app.history_filter_input(), "git.history-filter", "Filter commits");
        const std::vector<CommitSummary>& history = app.snapshot().history;
        const std::vector<Rect>& rows = app.frame().history.rows;
        // Bounded both by the rows the frame drew and by the number of commits shown, whichever is
        // smaller.
        for (size_t row = 0; row < rows.size() && row < app.shown_commit_count(); ++row) {
            // shown_commit maps a list row to its index in the full history, and the selection is
            // compared by that history index.
            const size_t index = app.shown_commit(row);
            const CommitSummary& commit = history[index];
            nodes.add(fmt::format("git.commit:{}", commit.id),
                      fmt::format("{} by {}, {}", commit.summary, commit.author_name,
                                  commit.relative_time),
                      AccessRole::ListItem, rows[row], index == app.selected_commit());
        }
    }
    // The detail stays hidden while the flap covers the content.
    if (!overlay_open(app))
        add_commit_detail(app, nodes);
}

struct NamedControl {
    std::string id;
    std::string label;
};

// The node id and label of an entry of the Branches & Remotes screen. A remote-tracking branch
// may share its name with a local branch ("origin/main"). Its ids carry "remote:" after the
// kind's colon, which no branch name can start with: git refuses a ':' in a reference name.
std::optional<NamedControl> refs_control(const RefsHit& hit) {
    switch (hit.kind) {
    case RefsHitKind::RemoteButton: {
        static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> remote = {{
            {"git.remote.fetch", "Fetch from remote"},
            {"git.remote.pull", "Pull from remote"},
            {"git.remote.push", "Push to remote"},
        }};
        // number indexes the three remote actions in the order fetch, pull, push. Any other number
        // publishes nothing.
        if (hit.number >= remote.size())
            return std::nullopt;
        return NamedControl{std::string(remote[hit.number].first),
                            std::string(remote[hit.number].second)};
    }
    case RefsHitKind::Checkout:
        return NamedControl{hit.remote ? fmt::format("git.branch.checkout:remote:{}", hit.branch)
                                       : fmt::format("git.branch.checkout:{}", hit.branch),
                            fmt::format("Check out {}", hit.branch)};
    // Delete ids carry no remote marker, whatever hit.remote holds.
    case RefsHitKind::Delete:
        return NamedControl{fmt::format("git.branch.delete:{}", hit.branch),
                            fmt::format("Delete {}", hit.branch)};
    case RefsHitKind::ApplyStash:
        // For example, stash 0 gets the id git.stash.apply:0.
        return NamedControl{fmt::format("git.stash.apply:{}", hit.number),
                            fmt::format("Apply stash {}", hit.number)};
    }
    // Reached only for a kind outside the listed ones.
    return std::nullopt;
}

void add_refs_screen(const GitClientApp& app, NodeList& nodes) {
    const RefsMemory& memory = app.frame().refs;
    // Rows scrolled out of their card are published too, at their unclipped place: activating
    // one scrolls it into view first.
    for (const RefsHit& hit : memory.hits)
        if (std::optional<NamedControl> control = refs_control(hit))
            nodes.add(std::move(control->id), std::move(control->label), AccessRole::Button,
                      hit.rect);
    nodes.add_input(app.branch_input(), "git.new-branch-name", "New branch name");
    nodes.add("git.create-branch", "Create branch", AccessRole::Button, memory.branch_button);
    // Card filters have no TextInput of their own, so each node is assembled here from the card's
    // focus, its filter rectangle and its current text.
    for (const CardFilterNode& filter : card_filter_nodes) {
        AccessNode node;
        node.id = filter.node_id;
        node.label = filter.label;
        node.description = "Type to filter";
        node.role = AccessRole::TextInput;
        node.focused = app.focused_card() == filter.card;
        // The cards are indexed by the enum's numeric value, so cards must hold an entry for every
        // RefsCard.
        node.rect = memory.cards[static_cast<size_t>(filter.card)].filter;
        node.value = app.card_filter(filter.card);
        nodes.add(std::move(node));
    }
}

std::string root_description(const GitClientApp& app) {
    // While a remote operation runs, its localised notice replaces the usual description.
    if (app.remote_busy())
        return orvo_ui::I18nManager::lookup("git-remote-running");
    return app.in_mode<NoRepository>() ? "Open a repository"
                                       : "Repository changes, history, branches and remotes";
}

} // namespace

// Rebuilt from scratch on every call, with no cache. The action and rectangle lookups below call
// it too, so ids and rectangles always reflect the last frame and the current state.
std::vector<AccessNode> semantic_nodes(const GitClientApp& app) {
    NodeList nodes;
    // Without a repository, only the path input, the open button and the status are published, and
    // the header and screens are skipped.
    if (app.in_mode<NoRepository>()) {
        nodes.add_input(app.path_input(), "git.open-path", "Repository path");
        nodes.add("git.open-repository", "Open repository", AccessRole::Button,
                  app.frame().open_button);
        // Why the last open failed, where the empty state shows it.
        nodes.add("git.status", app.frame().status_text, AccessRole::StatusText,
                  app.frame().status_line);
        return nodes.take();
    }
    add_header(app, nodes);
    switch (app.screen()) {
    case Screen::Changes:
        add_changes_screen(app, nodes);
        break;
    case Screen::History:
        add_history_screen(app, nodes);
        break;
    case Screen::Branches:
        add_refs_screen(app, nodes);
        break;
    }
    return nodes.take();
}

// The index counts positions after empty-rectangle nodes have been dropped, so it follows the
// published list exactly.
std::optional<Rect> semantic_node_rect(const GitClientApp& app, size_t index) {
    const std::vector<AccessNode> nodes = semantic_nodes(app);
    if (index >= nodes.size())
        return std::nullopt;
    return nodes[index].rect;
}

// Finds an entry by rebuilding each hit's id with refs_control, the same way add_refs_screen names
// it. The first matching hit wins. It only answers on the Branches screen, where those hits were
// drawn.
std::optional<RefsHit> refs_node_entry(const GitClientApp& app, std::string_view node_id) {
    if (app.screen() != Screen::Branches)
        return std::nullopt;
    for (const RefsHit& hit : app.frame().refs.hits)
        if (const std::optional<NamedControl> control = refs_control(hit);
            control && control->id == node_id)
            return hit;
    return std::nullopt;
}

// Scans a fresh build of the tree, and the first node with that id wins.
std::optional<Rect> semantic_node_rect(const GitClientApp& app, std::string_view node_id) {
    for (const AccessNode& node : semantic_nodes(app))
        if (node.id == node_id)
            return node.rect;
    return std::nullopt;
}

} // namespace git_client::ui

namespace git_client {

// Wraps the published nodes under one root whose description changes with the mode and with any
// remote operation in progress.
orvo_ui::AccessNode GitClientApp::accessibility() const {
    return orvo_ui::AccessNode::with_children("Git Client", ui::root_description(*this),
                                              ui::semantic_nodes(*this));
}

} // namespace git_client
