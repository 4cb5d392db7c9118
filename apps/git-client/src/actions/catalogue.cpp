/*
 * Builds the action host's resource tree from a repository snapshot and view settings, driven by
 * the tables in catalogue_tables. The root gets the view toggles, the argument-free commands and
 * the text commands in that order, then one collection each for changes, history, branches, tags,
 * stashes and remotes. Every operation action carries its encoded operation as payload; one that
 * fails to encode is dropped and the rest of the tree still stands. Text-taking actions carry an
 * encoder that turns the typed value into a request when invoked, plus a default payload made from
 * empty arguments.
 */
#include "actions/catalogue.hpp"

#include "actions/catalogue_tables.hpp"
#include "actions/operation.hpp"
#include "actions/view_action.hpp"
#include "core/text.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <utility>
#include <vector>

namespace git_client {

namespace catalogue {

// The label names the state switched to: with the split layout on, the diff-layout toggle reads
// "Diff layout: unified".
std::string_view toggle_label(const ViewToggle& toggle, const ViewSettings& settings) {
    return toggle.is_on(settings) ? toggle.label_while_on : toggle.label_while_off;
}

// Always the opposite of the current state: with syntax highlighting on, this yields
// SetSyntaxHighlight{false}.
GitClientAction toggle_action(const ViewToggle& toggle, const ViewSettings& settings) {
    return toggle.switch_to(!toggle.is_on(settings));
}

} // namespace catalogue

namespace {

using orvo_actions::ActionArguments;
using orvo_actions::ActionSpec;
using orvo_actions::Resource;
namespace table = catalogue;

// As the window shows ids.
constexpr size_t short_id_length = 7;

// The identifier is the kind, ':' and the name, so kind "git_client.tag" with hex name "7631"
// (from "v1") gives "git_client.tag:7631".
Resource item_resource(std::string_view kind, std::string_view name, std::string title) {
    return Resource{std::string(kind), fmt::format("{}:{}", kind, name), std::move(title), {}, {}};
}

// Collections use the table's id as it stands, with no kind prefix.
Resource collection_resource(const table::Collection& collection) {
    return Resource{std::string(table::collection_kind),
                    std::string(collection.id),
                    std::string(collection.title),
                    {},
                    {}};
}

// An action whose payload cannot be encoded is left out; the rest of the tree still stands.
void add_operation(Resource& target, std::string_view name, std::string_view label,
                   const GitClientOperation& operation, bool destructive,
                   std::string_view shortcut = {}) {
    // On an encoding failure the early return leaves the target without this action.
    auto payload = encode_operation(operation);
    if (!payload)
        return;
    ActionSpec spec;
    spec.name = name;
    spec.label = label;
    spec.payload = std::move(*payload);
    spec.operation_type = operation_type(operation);
    spec.destructive = destructive;
    spec.shortcut = shortcut;
    target.add_action(std::move(spec));
}

// Actions are added in table order, each only when its offered predicate holds for this item.
template <typename Item, size_t N>
void add_item_actions(Resource& target, const std::array<table::ItemAction<Item>, N>& actions,
                      const Item& item) {
    for (const table::ItemAction<Item>& action : actions)
        if (action.offered(item))
            add_operation(target, action.name, action.label, action.operation(item),
                          action.destructive);
}

// The payload comes from encode_action rather than encode_operation, and no operation type or
// destructive flag is set.
void add_toggle(Resource& target, const table::ViewToggle& toggle, const ViewSettings& settings) {
    ActionSpec spec;
    spec.name = toggle.name;
    spec.label = table::toggle_label(toggle, settings);
    spec.payload = encode_action(table::toggle_action(toggle, settings));
    spec.shortcut = toggle.shortcut;
    target.add_action(std::move(spec));
}

// A failure names the subject, e.g. "git commit operation could not be serialized: …"; a success
// goes through enforce_operation_type with the operation's own type.
std::expected<orvo_actions::ActionRequest, orvo_actions::ActionError>
encode_typed(std::string_view subject, const GitClientOperation& operation) {
    auto encoded = encode_operation(operation);
    if (!encoded)
        return std::unexpected(orvo_actions::invalid_arguments(fmt::format(
            "{} operation could not be serialized: {}", subject, encoded.error().message)));
    return orvo_actions::enforce_operation_type(std::move(*encoded), operation_type(operation));
}

// A missing argument counts as empty text, so a command invoked without arguments still encodes,
// e.g. a Commit with an empty message.
std::string typed_text(const ActionArguments& arguments) {
    return arguments.text(table::text_parameter).value_or("");
}

// The payload is what the action asks for when invoked without arguments.
void add_with_text(Resource& target, ActionSpec spec, std::string_view parameter_label,
                   std::string_view placeholder) {
    // The one parameter is named by text_parameter and shown with the given label and placeholder.
    spec.parameters = {{std::string(table::text_parameter), std::string(parameter_label),
                        std::string(placeholder)}};
    // The encoder run with no arguments gives the default payload; if that fails, the action is
    // left out just as add_operation leaves out an unencodable one.
    auto request = spec.request(ActionArguments{});
    if (!request)
        return;
    spec.payload = std::move(request->action);
    spec.operation_type = request->operation_type;
    target.add_action(std::move(spec));
}

void add_text_command(Resource& target, const table::TextCommand& command) {
    ActionSpec spec;
    spec.name = command.name;
    spec.label = command.label;
    spec.description = command.description;
    // The table entry is captured by reference; it lives in a namespace-scope constexpr array, so
    // the reference stays valid after this call.
    spec.encoder = [&command](const ActionArguments& arguments) {
        return encode_typed(command.subject, command.operation(typed_text(arguments)));
    };
    add_with_text(target, std::move(spec), command.parameter_label, command.placeholder);
}

template <typename Item, size_t N>
void add_item_text_actions(Resource& target,
                           const std::array<table::ItemTextAction<Item>, N>& actions,
                           const Item& item) {
    for (const table::ItemTextAction<Item>& action : actions) {
        if (!action.offered(item))
            continue;
        ActionSpec spec;
        spec.name = action.name;
        spec.label = action.label;
        spec.destructive = action.destructive;
        // The encoder outlives the item it was made for: it keeps its own copy.
        spec.encoder = [&action, area = item.area,
                        path = std::string(item.path)](const ActionArguments& arguments) {
            return encode_typed(action.subject,
                                action.operation({area, path}, typed_text(arguments)));
        };
        add_with_text(target, std::move(spec), action.parameter_label, action.placeholder);
    }
}

// The identifier joins the area's wire name with the hex path, so one path listed both staged and
// unstaged becomes two distinct items; the title reads "path — area".
Resource change_resource(ChangeArea area, const ChangeEntry& change) {
    const std::string_view area_name = wire_name(area);
    Resource diff = item_resource(table::diff_kind,
                                  fmt::format("{}:{}", area_name, hex_identifier(change.path)),
                                  fmt::format("{} — {}", change.path, area_name));
    add_item_actions(diff, table::change_actions, table::ChangeItem{area, change.path});
    add_item_text_actions(diff, table::change_line_actions, table::ChangeItem{area, change.path});
    return diff;
}

// With titled_with_id, id "a1b2c3d4…" and summary "Fix" give "a1b2c3d Fix"; an id shorter than
// seven characters is used whole.
Resource commit_resource(const CommitSummary& commit, bool titled_with_id) {
    Resource resource = item_resource(
        table::commit_kind, commit.id,
        titled_with_id
            ? fmt::format("{} {}", std::string_view(commit.id).substr(0, short_id_length),
                          commit.summary)
            : commit.summary);
    add_item_actions(resource, table::commit_actions, commit);
    // Only the first commit_file_limit files become children, each identified by the commit id and
    // its hex path.
    const size_t files = std::min(commit.files.size(), table::commit_file_limit);
    for (size_t i = 0; i < files; ++i) {
        const std::string& path = commit.files[i].path;
        resource.add_child(item_resource(
            table::commit_file_kind, fmt::format("{}:{}", commit.id, hex_identifier(path)), path));
    }
    return resource;
}

// A remote-tracking branch may share its name with a local one ("origin/main"); "remote:" keeps
// the two identifiers apart, as no hexadecimal name can begin with it.
Resource branch_resource(const BranchEntry& branch) {
    const std::string name = hex_identifier(branch.name);
    // "origin/main" as a remote-tracking branch becomes "remote:6f726967696e2f6d61696e", distinct
    // from any hex name.
    Resource resource =
        item_resource(table::branch_kind, branch.is_remote ? "remote:" + name : name, branch.name);
    add_item_actions(resource, table::branch_actions, branch);
    return resource;
}

Resource tag_resource(const TagEntry& tag) {
    Resource resource = item_resource(table::tag_kind, hex_identifier(tag.name), tag.name);
    add_item_actions(resource, table::tag_actions, tag);
    return resource;
}

Resource stash_resource(const StashEntry& stash) {
    // A stash is identified by its index in decimal and titled with its message.
    Resource resource =
        item_resource(table::stash_kind, std::to_string(stash.index), stash.message);
    add_item_actions(resource, table::stash_actions, stash);
    return resource;
}

Resource remote_resource(const RemoteEntry& remote) {
    Resource resource = item_resource(table::remote_kind, hex_identifier(remote.name), remote.name);
    add_item_actions(resource, table::remote_actions, remote);
    return resource;
}

// The three change lists share the collection's limit, staged changes first.
Resource changes_collection(const RepoSnapshot& snapshot) {
    Resource collection = collection_resource(table::changes_collection);
    for (ChangeArea area : {ChangeArea::Staged, ChangeArea::Unstaged, ChangeArea::Untracked})
        for (const ChangeEntry& change : snapshot.list(area)) {
            // Checked before adding, so the collection never exceeds its limit of 48: with 40
            // staged and 20 unstaged changes it holds all 40 staged and the first 8 unstaged, and
            // untracked ones are not reached.
            if (collection.children.size() == table::changes_collection.limit)
                return collection;
            collection.add_child(change_resource(area, change));
        }
    return collection;
}

template <typename Item, typename MakeResource>
Resource listing(const table::Collection& limits, const std::vector<Item>& items,
                 MakeResource make_resource, bool all = false) {
    Resource collection = collection_resource(limits);
    // With all set every item is listed; build_catalogue sets it only for the palette, and only
    // for history, branches and tags.
    const size_t count = all ? items.size() : std::min(items.size(), limits.limit);
    for (size_t i = 0; i < count; ++i)
        collection.add_child(make_resource(items[i]));
    return collection;
}

// A name that trims to empty, such as "  ", gives the "Repository" title.
std::string root_title(const RepoSnapshot& snapshot) {
    return trim(snapshot.name).empty() ? std::string(table::untitled_repository) : snapshot.name;
}

} // namespace

Resource build_catalogue(const RepoSnapshot& snapshot, const ViewSettings& settings,
                         CatalogueReach reach) {
    const bool palette = reach == CatalogueReach::Palette;
    // The root's identifier comes from the working directory, or from the name when there is none.
    const std::string& named = snapshot.workdir.empty() ? snapshot.name : snapshot.workdir;
    Resource root = item_resource(table::repo_kind, hex_identifier(named), root_title(snapshot));
    // Adding order is listing order: toggles, then commands, then text commands.
    for (const table::ViewToggle& toggle : table::view_toggles)
        add_toggle(root, toggle, settings);
    for (const table::Command& command : table::root_commands)
        add_operation(root, command.name, command.label, command.operation(), false,
                      command.shortcut);
    for (const table::TextCommand& command : table::text_commands)
        add_text_command(root, command);

    root.add_child(changes_collection(snapshot));
    // The palette both lifts the history limit and titles each commit with its short id.
    root.add_child(listing(
        table::history_collection, snapshot.history,
        [palette](const CommitSummary& commit) { return commit_resource(commit, palette); },
        palette));
    root.add_child(
        listing(table::branches_collection, snapshot.branches, branch_resource, palette));
    root.add_child(listing(table::tags_collection, snapshot.tags, tag_resource, palette));
    root.add_child(listing(table::stashes_collection, snapshot.stashes, stash_resource));
    root.add_child(listing(table::remotes_collection, snapshot.remotes, remote_resource));
    return root;
}

Resource build_catalogue(const RepoSnapshot& snapshot, const orvo_ui::PersistedDocument& document,
                         CatalogueReach reach) {
    // Reads the settings with peek_settings and delegates to the overload above.
    return build_catalogue(snapshot, peek_settings(document), reach);
}

void offer_chosen_lines(orvo_actions::Resource& root, const ChosenLines& chosen) {
    // Staged lines are offered only unstaging; other lines are offered staging and, when
    // discard_offered, a destructive discard.
    const bool staged = chosen.area == ChangeArea::Staged;
    // One line reads "1 chosen line", three read "3 chosen lines".
    const std::string count =
        fmt::format("{} chosen line{}", chosen.count, chosen.count == 1 ? "" : "s");
    if (staged)
        add_operation(root, "unstage-chosen-lines", fmt::format("Unstage {}", count),
                      UnstageLines{chosen.path, chosen.lines}, false);
    else
        add_operation(root, "stage-chosen-lines", fmt::format("Stage {}", count),
                      StageLines{chosen.path, chosen.lines}, false);
    if (!staged && chosen.discard_offered)
        add_operation(root, "discard-chosen-lines", fmt::format("Discard {}", count),
                      DiscardLines{chosen.path, chosen.lines}, true);
}

// Each byte becomes two lowercase hex digits, high nibble first, so byte 0xC3 gives "c3" and the
// result is twice the input's length; empty text gives an empty string.
std::string hex_identifier(std::string_view text) {
    static constexpr std::string_view digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0f];
    }
    return hex;
}

} // namespace git_client
