// Accessibility actions by node id: the three text inputs take text actions directly (no focus
// needed) and are focused by any other action; every other control is activated by a press at
// the centre of its node, so an activation behaves exactly like the pointer, confirmations
// included.
#include "app/git_client_app.hpp"
#include "ui/accessibility/accessibility_tree.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/frame_parts.hpp"
#include "ui/frame/panes.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace git_client {
namespace {

struct InputNode {
    std::string_view node_id;
    FocusedInput index;
};
constexpr std::array<InputNode, 5> input_nodes = {{
    {"git.commit-message", FocusedInput::CommitMessage},
    {"git.commit-description", FocusedInput::CommitDescription},
    {"git.new-branch-name", FocusedInput::BranchName},
    {"git.open-path", FocusedInput::RepositoryPath},
    {"git.history-filter", FocusedInput::HistoryFilter},
}};
constexpr std::string_view open_button_id = "git.open-repository";
constexpr std::string_view commit_id_prefix = "git.commit:";
constexpr std::string_view commit_file_prefix = "git.commit-file:";

// The list row of a commit node, when its id names one the last frame drew.
std::optional<size_t> commit_row(const GitClientApp& app, std::string_view node_id) {
    if (!node_id.starts_with(commit_id_prefix))
        return std::nullopt;
    const std::string_view id = node_id.substr(commit_id_prefix.size());
    const std::vector<CommitSummary>& history = app.snapshot().history;
    const size_t rows = std::min(app.frame().history.rows.size(), app.shown_commit_count());
    for (size_t row = 0; row < rows; ++row)
        if (history[app.shown_commit(row)].id == id)
            return row;
    return std::nullopt;
}

// The file a node of the selected commit's files names.
std::optional<size_t> commit_file_node(const GitClientApp& app, std::string_view node_id) {
    if (!node_id.starts_with(commit_file_prefix))
        return std::nullopt;
    const std::string_view digits = node_id.substr(commit_file_prefix.size());
    size_t index = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    const CommitChangesView* changes = app.selected_commit_changes();
    if (error != std::errc() || end != digits.data() + digits.size() || !changes ||
        index >= changes->files.size() || app.commit_diff_open())
        return std::nullopt;
    return index;
}

// Every commit of the history window has a node, but a press only reaches the rows in view. A
// row scrolled out of view is selected as a press would select it and scrolled just far enough
// to come into view, so that the selection is where the user looks.
void activate_hidden_commit(GitClientApp& app, size_t row) {
    const ui::HistoryMemory& memory = app.frame().history;
    const orvo_ui::Rect& list = memory.list;
    const orvo_ui::Rect& rect = memory.rows[row];
    double& scroll = app.scroll().history;
    if (rect.top() < list.top())
        scroll -= list.top() - rect.top();
    else if (rect.bottom() > list.bottom())
        scroll += rect.bottom() - list.bottom();
    scroll = std::clamp(scroll, 0.0, ui::history_scroll_limit(app, list.h));
    app.select_commit(app.shown_commit(row));
}

// A card's filter takes text actions like an input; any other action focuses its card.
bool perform_card_filter_action(GitClientApp& app, RefsCard card,
                                const orvo_ui::AccessAction& action) {
    switch (action.kind) {
    case orvo_ui::AccessActionKind::SetValue:
        app.set_card_filter(card, action.value);
        return true;
    case orvo_ui::AccessActionKind::ReplaceSelection:
        app.set_card_filter(card, app.card_filter(card) + action.value);
        return true;
    case orvo_ui::AccessActionKind::SetSelection:
        return true;
    case orvo_ui::AccessActionKind::Default:
    case orvo_ui::AccessActionKind::Click:
    case orvo_ui::AccessActionKind::Focus:
        app.switch_screen(Screen::Branches);
        app.focus_card(card);
        return true;
    }
    return false;
}

} // namespace

bool GitClientApp::perform_action(std::string_view node_id, const orvo_ui::AccessAction& action) {
    for (const InputNode& node : input_nodes) {
        if (node.node_id != node_id)
            continue;
        if (!ui::text_input(*this, node.index)->perform_action(action))
            focus_input(node.index);
        return true;
    }
    for (const ui::CardFilterNode& filter : ui::card_filter_nodes)
        if (filter.node_id == node_id && !in_mode<NoRepository>())
            return perform_card_filter_action(*this, filter.card, action);
    if (!action.activates())
        return false;
    // An activation is a deliberate press of its own, never part of the pointer's double-click.
    frame().press = {};
    if (node_id == open_button_id && in_mode<NoRepository>()) {
        open_repository_from_input();
        return true;
    }
    if (in_mode<NoRepository>())
        return false;
    // A press at the centre of a row out of view would land on whatever is drawn there.
    if (const std::optional<ui::RefsHit> entry = ui::refs_node_entry(*this, node_id);
        entry && !entry->in_view) {
        ui::press_refs_entry(*this, *entry);
        return true;
    }
    // A file is opened wherever its row lies, as its row's press would open it.
    if (const std::optional<size_t> file = commit_file_node(*this, node_id)) {
        focus_region(FocusRegion::CommitDetail);
        open_commit_file(*file);
        return true;
    }
    const std::optional<orvo_ui::Rect> rect = ui::semantic_node_rect(*this, node_id);
    if (!rect)
        return false;
    const std::optional<size_t> commit = commit_row(*this, node_id);
    if (commit && !frame().history.list.contains(rect->centre()))
        activate_hidden_commit(*this, *commit);
    else
        ui::frame_click(*this, rect->centre());
    return true;
}

} // namespace git_client
