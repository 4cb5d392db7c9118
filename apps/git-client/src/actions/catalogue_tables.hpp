// The client's actions as data. The resource catalogue offered to the action host, the command
// palette and the accessibility labels are all made from these tables, so a name or a label is
// changed here once.
#pragma once

#include "actions/operation.hpp"
#include "repo/model.hpp"
#include "settings/view_settings.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace git_client::catalogue {

// --- resource kinds; an item's identifier is its kind, ':' and what names the item ---

inline constexpr std::string_view repo_kind = "git_client.repo";
inline constexpr std::string_view collection_kind = "git_client.collection";
inline constexpr std::string_view diff_kind = "git_client.diff";
inline constexpr std::string_view commit_kind = "git_client.commit";
inline constexpr std::string_view commit_file_kind = "git_client.commit-file";
inline constexpr std::string_view branch_kind = "git_client.branch";
inline constexpr std::string_view tag_kind = "git_client.tag";
inline constexpr std::string_view stash_kind = "git_client.stash";
inline constexpr std::string_view remote_kind = "git_client.remote";

// The root's title when the repository's name is empty or blank.
inline constexpr std::string_view untitled_repository = "Repository";

// --- the root's actions, in listing order: toggles, commands, then text commands ---

// A view setting offered as a switch to its other state: the label describes the state switched
// to. For the diff layout, "on" is the split layout.
struct ViewToggle {
    std::string_view name;
    std::string_view label_while_off;
    std::string_view label_while_on;
    // The key that does the same outside the palette; empty for none.
    std::string_view shortcut;
    bool (*is_on)(const ViewSettings&);
    GitClientAction (*switch_to)(bool on);
};

inline constexpr std::array<ViewToggle, 4> view_toggles = {{
    {"diff-layout", "Diff layout: side-by-side", "Diff layout: unified", "d",
     [](const ViewSettings& s) { return s.diff_layout == DiffLayout::Split; },
     [](bool split) -> GitClientAction {
         return set_diff_layout(split ? DiffLayout::Split : DiffLayout::Unified);
     }},
    {"syntax-highlight", "Turn on syntax highlighting", "Turn off syntax highlighting", "",
     [](const ViewSettings& s) { return s.syntax_highlight; },
     [](bool on) -> GitClientAction { return SetSyntaxHighlight{on}; }},
    {"show-whitespace", "Show whitespace", "Hide whitespace", "",
     [](const ViewSettings& s) { return s.show_whitespace; },
     [](bool on) -> GitClientAction { return SetShowWhitespace{on}; }},
    {"wrap-lines", "Wrap long lines", "Stop wrapping long lines", "",
     [](const ViewSettings& s) { return s.wrap_lines; },
     [](bool on) -> GitClientAction { return SetWrapLines{on}; }},
}};

// The label a toggle shows and the action it raises under the current settings.
[[nodiscard]] std::string_view toggle_label(const ViewToggle& toggle, const ViewSettings& settings);
[[nodiscard]] GitClientAction toggle_action(const ViewToggle& toggle, const ViewSettings& settings);

// A request without arguments.
struct Command {
    std::string_view name;
    std::string_view label;
    // The key that does the same outside the palette; empty for none.
    std::string_view shortcut;
    GitClientOperation (*operation)();
};

inline constexpr std::array<Command, 5> root_commands = {{
    {"show-changes", "Show changes", "1", []() -> GitClientOperation { return ShowChanges{}; }},
    {"show-history", "Show history", "2", []() -> GitClientOperation { return ShowHistory{}; }},
    {"show-branches", "Show branches and remotes", "3",
     []() -> GitClientOperation { return ShowBranches{}; }},
    {"stage-all", "Stage all changes", "", []() -> GitClientOperation { return StageAll{}; }},
    {"unstage-all", "Unstage all changes", "", []() -> GitClientOperation { return UnstageAll{}; }},
}};

// The one parameter of the text commands; a missing value counts as empty text.
inline constexpr std::string_view text_parameter = "value";

// A request made from one text the user types.
struct TextCommand {
    std::string_view name;
    std::string_view label;
    std::string_view description;
    std::string_view parameter_label;
    std::string_view placeholder;
    // Names the operation in "{subject} operation could not be serialized: {error}".
    std::string_view subject;
    GitClientOperation (*operation)(std::string text);
};

inline constexpr std::array<TextCommand, 4> text_commands = {{
    {"commit", "Commit staged changes", "Create a commit from the currently staged changes",
     "Commit message", "summary", "git commit",
     [](std::string text) -> GitClientOperation { return Commit{std::move(text)}; }},
    {"create-branch", "Create branch", "", "Branch name", "feature/name", "git branch",
     [](std::string text) -> GitClientOperation { return CreateBranch{std::move(text)}; }},
    {"save-stash", "Stash working changes", "", "Stash message", "work in progress", "git stash",
     [](std::string text) -> GitClientOperation { return SaveStash{std::move(text)}; }},
    {"amend-commit", "Amend last commit",
     "Replace the last commit with one of the staged changes and this message, its author kept",
     "Commit message", "summary", "git commit --amend",
     [](std::string text) -> GitClientOperation { return AmendCommit{std::move(text)}; }},
}};

// --- collections under the root, in listing order, with the most items each lists ---

struct Collection {
    std::string_view id;
    std::string_view title;
    std::size_t limit;
};

// The three change lists share one limit: staged changes first, then unstaged, then untracked.
inline constexpr Collection changes_collection{"git_client.changes", "Changes", 48};
inline constexpr Collection history_collection{"git_client.history", "History", 48};
inline constexpr Collection branches_collection{"git_client.branches", "Branches", 32};
inline constexpr Collection tags_collection{"git_client.tags", "Tags", 32};
inline constexpr Collection stashes_collection{"git_client.stashes", "Stashes", 24};
inline constexpr Collection remotes_collection{"git_client.remotes", "Remotes", 16};
// Files listed under one commit.
inline constexpr std::size_t commit_file_limit = 16;

// --- actions of the items, in listing order; an action appears where `offered` holds ---

template <typename Item> struct ItemAction {
    std::string_view name;
    std::string_view label;
    bool destructive;
    bool (*offered)(const Item&);
    GitClientOperation (*operation)(const Item&);
};

// A change as its actions see it: the list it is in and its path.
struct ChangeItem {
    ChangeArea area;
    std::string_view path;
};

inline constexpr std::array<ItemAction<ChangeItem>, 4> change_actions = {{
    {"open", "Open diff", false, [](const ChangeItem&) { return true; },
     [](const ChangeItem& c) -> GitClientOperation {
         return OpenChange{std::string(wire_name(c.area)), std::string(c.path)};
     }},
    {"unstage", "Unstage file", false,
     [](const ChangeItem& c) { return c.area == ChangeArea::Staged; },
     [](const ChangeItem& c) -> GitClientOperation { return UnstageFile{std::string(c.path)}; }},
    {"stage", "Stage file", false, [](const ChangeItem& c) { return c.area != ChangeArea::Staged; },
     [](const ChangeItem& c) -> GitClientOperation { return StageFile{std::string(c.path)}; }},
    {"discard", "Discard file changes", true,
     [](const ChangeItem& c) { return c.area != ChangeArea::Staged; },
     [](const ChangeItem& c) -> GitClientOperation { return DiscardFile{std::string(c.path)}; }},
}};

// An action of an item made from one text the user types.
template <typename Item> struct ItemTextAction {
    std::string_view name;
    std::string_view label;
    std::string_view parameter_label;
    std::string_view placeholder;
    // Names the operation in "{subject} operation could not be serialized: {error}".
    std::string_view subject;
    bool destructive;
    bool (*offered)(const Item&);
    GitClientOperation (*operation)(const Item&, std::string text);
};

// The lines are named as the diff's gutter shows them.
inline constexpr std::string_view lines_parameter_label = "Lines";
inline constexpr std::string_view lines_placeholder = "-3, +4..6";

inline constexpr std::array<ItemTextAction<ChangeItem>, 3> change_line_actions = {{
    {"stage-lines", "Stage lines", lines_parameter_label, lines_placeholder, "git stage lines",
     false, [](const ChangeItem& c) { return c.area != ChangeArea::Staged; },
     [](const ChangeItem& c, std::string text) -> GitClientOperation {
         return StageLines{std::string(c.path), std::move(text)};
     }},
    {"unstage-lines", "Unstage lines", lines_parameter_label, lines_placeholder,
     "git unstage lines", false, [](const ChangeItem& c) { return c.area == ChangeArea::Staged; },
     [](const ChangeItem& c, std::string text) -> GitClientOperation {
         return UnstageLines{std::string(c.path), std::move(text)};
     }},
    {"discard-lines", "Discard lines", lines_parameter_label, lines_placeholder,
     "git discard lines", true, [](const ChangeItem& c) { return c.area != ChangeArea::Staged; },
     [](const ChangeItem& c, std::string text) -> GitClientOperation {
         return DiscardLines{std::string(c.path), std::move(text)};
     }},
}};

inline constexpr std::array<ItemAction<CommitSummary>, 1> commit_actions = {{
    {"open", "Open commit", false, [](const CommitSummary&) { return true; },
     [](const CommitSummary& c) -> GitClientOperation { return OpenCommit{c.id}; }},
}};

// The current branch can only be shown; a remote-tracking branch can be checked out, not deleted.
inline constexpr std::array<ItemAction<BranchEntry>, 3> branch_actions = {{
    {"checkout", "Check out branch", false, [](const BranchEntry& b) { return !b.is_head; },
     [](const BranchEntry& b) -> GitClientOperation { return CheckoutBranch{b.name}; }},
    {"delete", "Delete branch", true,
     [](const BranchEntry& b) { return !b.is_head && !b.is_remote; },
     [](const BranchEntry& b) -> GitClientOperation { return DeleteBranch{b.name}; }},
    {"show", "Show branch", false, [](const BranchEntry&) { return true; },
     [](const BranchEntry& b) -> GitClientOperation {
         return ShowReference{b.is_remote ? "remote-branch" : "branch", b.name};
     }},
}};

inline constexpr std::array<ItemAction<TagEntry>, 1> tag_actions = {{
    {"show", "Show tag", false, [](const TagEntry&) { return true; },
     [](const TagEntry& t) -> GitClientOperation {
         return ShowReference{"tag", t.name};
     }},
}};

inline constexpr std::array<ItemAction<StashEntry>, 1> stash_actions = {{
    {"apply", "Apply stash", false, [](const StashEntry&) { return true; },
     [](const StashEntry& s) -> GitClientOperation { return ApplyStash{s.index}; }},
}};

inline constexpr std::array<ItemAction<RemoteEntry>, 3> remote_actions = {{
    {"fetch", "Fetch remote", false, [](const RemoteEntry&) { return true; },
     [](const RemoteEntry& r) -> GitClientOperation { return Fetch{r.name}; }},
    {"pull", "Pull from remote", false, [](const RemoteEntry&) { return true; },
     [](const RemoteEntry& r) -> GitClientOperation { return Pull{r.name}; }},
    {"push", "Push to remote", false, [](const RemoteEntry&) { return true; },
     [](const RemoteEntry& r) -> GitClientOperation { return Push{r.name}; }},
}};

} // namespace git_client::catalogue
