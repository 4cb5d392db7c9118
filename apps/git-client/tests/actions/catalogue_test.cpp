/*
 * Tests the catalogue that build_catalogue makes from a repository snapshot and view settings: a
 * root resource for the repository whose children are six collections, each holding resources with
 * named actions. Most checks compare an action through Offer, which gathers its label, payload
 * type and JSON, operation type and destructive flag, so one equality covers them all. Children
 * and actions are looked up by id and name through helpers that throw on a miss, so a missing
 * entry fails the test with its name. The demonstration snapshot checks exact contents. A crowded
 * snapshot with more entries than any collection lists checks the limits, and small hand-built
 * snapshots check identifiers, encoding failures and the palette reach.
 */
#include "actions/catalogue.hpp"
#include "actions/operation.hpp"
#include "orvo_ui/persistence/persisted_document.hpp"
#include "repo/demonstration.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace git_client;
using orvo_actions::ActionArguments;
using orvo_actions::ActionRequest;
using orvo_actions::ActionSpec;
using orvo_actions::EncodedAction;
using orvo_actions::Resource;

// Keeps the actions' order, so tests compare the exact sequence a resource offers.
std::vector<std::string> action_names(const Resource& resource) {
    std::vector<std::string> names;
    for (const ActionSpec& action : resource.actions)
        names.push_back(action.name);
    return names;
}

std::vector<std::string> child_ids(const Resource& resource) {
    std::vector<std::string> ids;
    for (const Resource& child : resource.children)
        ids.push_back(child.id);
    return ids;
}

// Throws instead of returning a sentinel, so a missing child ends the test with a message naming
// both ids.
const Resource& child(const Resource& parent, std::string_view id) {
    const auto found = std::find_if(parent.children.begin(), parent.children.end(),
                                    [id](const Resource& r) { return r.id == id; });
    if (found == parent.children.end())
        throw std::runtime_error(fmt::format("{} has no child {}", parent.id, id));
    return *found;
}

// Turns the null that Resource::action gives for an unknown name into a thrown error naming the
// resource and the action.
const ActionSpec& action(const Resource& resource, std::string_view name) {
    const ActionSpec* spec = resource.action(name);
    if (spec == nullptr)
        throw std::runtime_error(fmt::format("{} has no action {}", resource.id, name));
    return *spec;
}

// What an action offers, compared as a whole.
struct Offer {
    std::string label;
    std::string type_id;
    std::string json;
    std::optional<orvo_actions::OperationType> operation_type;
    bool destructive = false;
    // The defaulted equality compares every field, so EXPECT_EQ fails on any difference in label,
    // payload, operation type or destructive flag.
    bool operator==(const Offer&) const = default;
};

// Lets gtest print an Offer when a comparison fails; an absent operation type prints as none.
void PrintTo(const Offer& o, std::ostream* out) {
    *out << fmt::format("{{{}, {}, {}, {}, {}}}", o.label, o.type_id, o.json,
                        o.operation_type ? std::to_string(*o.operation_type) : "none",
                        o.destructive);
}

Offer offer(const ActionSpec& spec) {
    return {spec.label, spec.payload.type_id, spec.payload.json, spec.operation_type,
            spec.destructive};
}

// View actions carry the git_client.action payload type and no operation type, and are never
// destructive.
Offer view(std::string label, std::string json) {
    return {std::move(label), "git_client.action", std::move(json), std::nullopt, false};
}

// Operations carry the git_client.operation payload type with the given operation type;
// destructive stays false unless asked for.
Offer operation(std::string label, std::string json, orvo_actions::OperationType type,
                bool destructive = false) {
    return {std::move(label), "git_client.operation", std::move(json), type, destructive};
}

// Each test gets its own demonstration snapshot and a catalogue built from it with default view
// settings.
class DemonstrationCatalogue : public ::testing::Test {
  protected:
    RepoSnapshot snapshot = demonstration().snapshot;
    Resource root = build_catalogue(snapshot, ViewSettings{});
};

TEST_F(DemonstrationCatalogue, RootNamesTheRepositoryAndListsItsCollections) {
    EXPECT_EQ(root.kind, "git_client.repo");
    // The root id is the prefix followed by hex_identifier of the demonstration's working
    // directory, while the title is the repository name.
    EXPECT_EQ(root.id, "git_client.repo:" + hex_identifier("/var/workspace/renderer"));
    EXPECT_EQ(root.title, "renderer");
    // The six collections come in this fixed order, and the titles below are checked index by
    // index against it.
    EXPECT_EQ(
        child_ids(root),
        (std::vector<std::string>{"git_client.changes", "git_client.history", "git_client.branches",
                                  "git_client.tags", "git_client.stashes", "git_client.remotes"}));
    const std::vector<std::string> titles = {"Changes", "History", "Branches",
                                             "Tags",    "Stashes", "Remotes"};
    // The collections themselves carry no actions, unlike the root.
    for (size_t i = 0; i < root.children.size(); ++i) {
        EXPECT_EQ(root.children[i].kind, "git_client.collection");
        EXPECT_EQ(root.children[i].title, titles[i]);
        EXPECT_TRUE(root.children[i].actions.empty());
    }
}

// The four view toggles come first, then the show-screen operations with type 2, then the
// operations on the repository with type 1. The commit, branch, stash and amend offers carry an
// empty value until arguments fill it.
TEST_F(DemonstrationCatalogue, RootActionsInOrderWithTheDefaultSettings) {
    const std::vector<std::pair<std::string, Offer>> expected = {
        {"diff-layout",
         view("Diff layout: side-by-side", R"({"SetDiffLayout":{"layout":"split"}})")},
        {"syntax-highlight",
         view("Turn off syntax highlighting", R"({"SetSyntaxHighlight":{"on":false}})")},
        {"show-whitespace", view("Show whitespace", R"({"SetShowWhitespace":{"on":true}})")},
        {"wrap-lines", view("Wrap long lines", R"({"SetWrapLines":{"on":true}})")},
        {"show-changes", operation("Show changes", R"("ShowChanges")", 2)},
        {"show-history", operation("Show history", R"("ShowHistory")", 2)},
        {"show-branches", operation("Show branches and remotes", R"("ShowBranches")", 2)},
        {"stage-all", operation("Stage all changes", R"("StageAll")", 1)},
        {"unstage-all", operation("Unstage all changes", R"("UnstageAll")", 1)},
        {"commit", operation("Commit staged changes", R"({"Commit":{"message":""}})", 1)},
        {"create-branch", operation("Create branch", R"({"CreateBranch":{"name":""}})", 1)},
        {"save-stash", operation("Stash working changes", R"({"SaveStash":{"message":""}})", 1)},
        {"amend-commit", operation("Amend last commit", R"({"AmendCommit":{"message":""}})", 1)},
    };
    // Asserting the size first keeps the indexed loop below from reading past the real list.
    ASSERT_EQ(root.actions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(root.actions[i].name, expected[i].first);
        // Streaming the name labels a failing comparison with the action it belongs to.
        EXPECT_EQ(offer(root.actions[i]), expected[i].second) << expected[i].first;
    }
}

TEST(CatalogueToggles, OfferTheOtherStateOfEverySettingReadFromTheDocument) {
    // Every setting is stored opposite to the default, so each toggle must offer to switch it
    // back, the reverse of the defaults test.
    auto document = orvo_ui::PersistedDocument::from_json(
        R"({"settings":{"diff_layout":"split","syntax_highlight":false,)"
        R"("show_whitespace":true,"wrap_lines":true}})");
    ASSERT_TRUE(document);
    const Resource root = build_catalogue(demonstration().snapshot, *document);
    EXPECT_EQ(offer(action(root, "diff-layout")),
              view("Diff layout: unified", R"({"SetDiffLayout":{"layout":"unified"}})"));
    EXPECT_EQ(offer(action(root, "syntax-highlight")),
              view("Turn on syntax highlighting", R"({"SetSyntaxHighlight":{"on":true}})"));
    EXPECT_EQ(offer(action(root, "show-whitespace")),
              view("Hide whitespace", R"({"SetShowWhitespace":{"on":false}})"));
    EXPECT_EQ(offer(action(root, "wrap-lines")),
              view("Stop wrapping long lines", R"({"SetWrapLines":{"on":false}})"));
    EXPECT_FALSE(document->dirty()) << "building the catalogue only reads the settings";
}

TEST_F(DemonstrationCatalogue, TextCommandsAskForOneValueAndBuildTheirOperation) {
    struct Case {
        std::string name;
        std::string parameter_label;
        std::string placeholder;
        GitClientOperation built;
        std::string failure;
    };
    // Each case gives the parameter's label and placeholder, the operation its value should build
    // and the prefix of the error reported when the value cannot be serialized.
    const Case cases[] = {
        {"commit", "Commit message", "summary", Commit{"Fix leak"},
         "git commit operation could not be serialized"},
        {"create-branch", "Branch name", "feature/name", CreateBranch{"Fix leak"},
         "git branch operation could not be serialized"},
        {"save-stash", "Stash message", "work in progress", SaveStash{"Fix leak"},
         "git stash operation could not be serialized"},
        {"amend-commit", "Commit message", "summary", AmendCommit{"Fix leak"},
         "git commit --amend operation could not be serialized"},
    };
    for (const Case& c : cases) {
        const ActionSpec& spec = action(root, c.name);
        EXPECT_EQ(spec.parameters, (std::vector<orvo_actions::ActionParameter>{
                                       {"value", c.parameter_label, c.placeholder}}));

        ActionArguments arguments;
        arguments.set_text("value", "Fix leak");
        auto request = spec.request(arguments);
        ASSERT_TRUE(request) << c.name;
        // A valid value must produce exactly the encoded operation built from the same text.
        EXPECT_EQ(*request, (ActionRequest{*encode_operation(c.built), 1})) << c.name;

        // "Fix " is four bytes, so the lone 0xFF sits at index 4, which the error reports; the
        // request is refused instead of being built.
        arguments.set_text("value", "Fix \xff");
        auto refused = spec.request(arguments);
        ASSERT_FALSE(refused) << c.name;
        EXPECT_EQ(refused.error(), orvo_actions::invalid_arguments(
                                       c.failure + ": invalid UTF-8 byte at index 4: 0xFF"));
    }
    EXPECT_EQ(action(root, "commit").description,
              "Create a commit from the currently staged changes");
}

TEST_F(DemonstrationCatalogue, CommitWithoutAValueAsksForAnEmptyMessage) {
    // Even with no value argument the request succeeds and decodes to a commit with an empty
    // message.
    auto request = action(root, "commit").request(ActionArguments{});
    ASSERT_TRUE(request);
    auto decoded = decode_operation(request->action);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, GitClientOperation{Commit{""}});
}

TEST_F(DemonstrationCatalogue, ChangesListStagedThenUnstagedThenUntrackedWithTheirActions) {
    const Resource& changes = child(root, "git_client.changes");
    std::vector<std::string> expected_ids;
    // The expected ids follow area order (staged, unstaged, untracked), then each area's own
    // order, with the path hex-encoded.
    for (ChangeArea area : {ChangeArea::Staged, ChangeArea::Unstaged, ChangeArea::Untracked})
        for (const ChangeEntry& change : snapshot.list(area))
            expected_ids.push_back(
                fmt::format("git_client.diff:{}:{}", wire_name(area), hex_identifier(change.path)));
    EXPECT_EQ(child_ids(changes), expected_ids);

    const Resource& staged =
        child(changes, "git_client.diff:staged:" + hex_identifier("src/render/scene.cpp"));
    EXPECT_EQ(staged.kind, "git_client.diff");
    EXPECT_EQ(staged.title, "src/render/scene.cpp — staged");
    // A staged change offers unstaging, while unstaged and untracked ones offer staging and
    // discarding, each with its per-line form.
    EXPECT_EQ(action_names(staged), (std::vector<std::string>{"open", "unstage", "unstage-lines"}));
    EXPECT_EQ(offer(action(staged, "open")),
              operation("Open diff",
                        R"({"OpenChange":{"area":"staged","path":"src/render/scene.cpp"}})", 2));
    EXPECT_EQ(offer(action(staged, "unstage")),
              operation("Unstage file", R"({"UnstageFile":{"path":"src/render/scene.cpp"}})", 1));

    const Resource& untracked =
        child(changes, "git_client.diff:untracked:" + hex_identifier("docs/rendering.md"));
    EXPECT_EQ(untracked.title, "docs/rendering.md — untracked");
    EXPECT_EQ(action_names(untracked), (std::vector<std::string>{"open", "stage", "discard",
                                                                 "stage-lines", "discard-lines"}));
    EXPECT_EQ(offer(action(untracked, "stage")),
              operation("Stage file", R"({"StageFile":{"path":"docs/rendering.md"}})", 1));
    // Discarding a file is marked destructive; staging it is not.
    EXPECT_EQ(offer(action(untracked, "discard")),
              operation("Discard file changes", R"({"DiscardFile":{"path":"docs/rendering.md"}})",
                        1, true));

    const Resource& unstaged =
        child(changes, "git_client.diff:unstaged:" + hex_identifier("src/app.cpp"));
    EXPECT_EQ(action_names(unstaged), (std::vector<std::string>{"open", "stage", "discard",
                                                                "stage-lines", "discard-lines"}));

    // The lines are typed as the gutter shows them; the action itself stays addressed to its file.
    ActionArguments lines;
    lines.set_text("value", "-3, +4..6");
    const ActionSpec& stage_lines = action(unstaged, "stage-lines");
    EXPECT_EQ(stage_lines.parameters,
              (std::vector<orvo_actions::ActionParameter>{{"value", "Lines", "-3, +4..6"}}));
    EXPECT_FALSE(stage_lines.destructive);
    EXPECT_TRUE(action(unstaged, "discard-lines").destructive);
    auto request = stage_lines.request(lines);
    ASSERT_TRUE(request);
    EXPECT_EQ(*request,
              (ActionRequest{*encode_operation(StageLines{"src/app.cpp", "-3, +4..6"}), 1}));
    // The same arguments on the staged change build the unstage form for that change's path.
    request = action(staged, "unstage-lines").request(lines);
    ASSERT_TRUE(request);
    EXPECT_EQ(
        *request,
        (ActionRequest{*encode_operation(UnstageLines{"src/render/scene.cpp", "-3, +4..6"}), 1}));
}

TEST_F(DemonstrationCatalogue, CommitsOpenAndListTheirFiles) {
    const Resource& history = child(root, "git_client.history");
    ASSERT_EQ(history.children.size(), snapshot.history.size());
    // Commit ids appear in resource ids as they stand, unlike paths and branch names, which are
    // hex-encoded.
    const Resource& merge = child(history, "git_client.commit:a1b2c3d");
    EXPECT_EQ(merge.kind, "git_client.commit");
    EXPECT_EQ(merge.title, "Merge branch 'feature/gpu-pipeline'");
    EXPECT_EQ(action_names(merge), (std::vector<std::string>{"open"}));
    EXPECT_EQ(offer(action(merge, "open")),
              operation("Open commit", R"({"OpenCommit":{"id":"a1b2c3d"}})", 2));

    // The commit's changed file is listed as a child that offers no actions of its own.
    ASSERT_EQ(merge.children.size(), 1u);
    const Resource& file = merge.children.front();
    EXPECT_EQ(file.kind, "git_client.commit-file");
    EXPECT_EQ(file.id,
              "git_client.commit-file:a1b2c3d:" + hex_identifier("src/render/pipeline.cpp"));
    EXPECT_EQ(file.title, "src/render/pipeline.cpp");
    EXPECT_TRUE(file.actions.empty());
}

TEST_F(DemonstrationCatalogue, BranchActionsDependOnCurrentAndRemoteTracking) {
    const Resource& branches = child(root, "git_client.branches");
    ASSERT_EQ(branches.children.size(), snapshot.branches.size());

    // 6d61696e is hex_identifier of "main", which the identifier test below checks directly.
    const Resource& current = child(branches, "git_client.branch:6d61696e");
    EXPECT_EQ(current.kind, "git_client.branch");
    EXPECT_EQ(current.title, "main");
    // The current branch offers only show: it can be neither checked out nor deleted.
    EXPECT_EQ(action_names(current), (std::vector<std::string>{"show"}));
    EXPECT_EQ(offer(action(current, "show")),
              operation("Show branch", R"({"ShowReference":{"kind":"branch","name":"main"}})", 2));

    const Resource& local =
        child(branches, "git_client.branch:" + hex_identifier("feature/gpu-pipeline"));
    // A local branch that is not current can be checked out and deleted, and only deletion is
    // destructive.
    EXPECT_EQ(action_names(local), (std::vector<std::string>{"checkout", "delete", "show"}));
    EXPECT_EQ(
        offer(action(local, "checkout")),
        operation("Check out branch", R"({"CheckoutBranch":{"name":"feature/gpu-pipeline"}})", 1));
    EXPECT_EQ(
        offer(action(local, "delete")),
        operation("Delete branch", R"({"DeleteBranch":{"name":"feature/gpu-pipeline"}})", 1, true));

    const Resource& tracking =
        child(branches, "git_client.branch:remote:" + hex_identifier("origin/main"));
    // A remote-tracking branch offers checkout and show but no delete, and its id carries the
    // remote: segment.
    EXPECT_EQ(action_names(tracking), (std::vector<std::string>{"checkout", "show"}));
    EXPECT_EQ(offer(action(tracking, "show")),
              operation("Show branch",
                        R"({"ShowReference":{"kind":"remote-branch","name":"origin/main"}})", 2));
}

TEST_F(DemonstrationCatalogue, TagsStashesAndRemotes) {
    const Resource& tags = child(root, "git_client.tags");
    ASSERT_EQ(tags.children.size(), 3u);
    EXPECT_EQ(tags.children[0].kind, "git_client.tag");
    EXPECT_EQ(tags.children[0].id, "git_client.tag:" + hex_identifier("v0.4.0"));
    EXPECT_EQ(tags.children[0].title, "v0.4.0");
    EXPECT_EQ(action_names(tags.children[0]), (std::vector<std::string>{"show"}));
    EXPECT_EQ(offer(action(tags.children[0], "show")),
              operation("Show tag", R"({"ShowReference":{"kind":"tag","name":"v0.4.0"}})", 2));

    const Resource& stashes = child(root, "git_client.stashes");
    // Stash ids use the stash index directly instead of a hex identifier.
    EXPECT_EQ(child_ids(stashes),
              (std::vector<std::string>{"git_client.stash:0", "git_client.stash:1"}));
    const Resource& second = stashes.children[1];
    EXPECT_EQ(second.kind, "git_client.stash");
    EXPECT_EQ(second.title, "WIP on feature/gpu-pipeline: bind group cache");
    EXPECT_EQ(action_names(second), (std::vector<std::string>{"apply"}));
    // The apply operation addresses the stash by the same index its id uses.
    EXPECT_EQ(offer(action(second, "apply")),
              operation("Apply stash", R"({"ApplyStash":{"index":1}})", 1));

    const Resource& upstream =
        child(child(root, "git_client.remotes"), "git_client.remote:" + hex_identifier("upstream"));
    EXPECT_EQ(upstream.kind, "git_client.remote");
    EXPECT_EQ(upstream.title, "upstream");
    // Each remote offers fetch, pull and push in the same order as the top bar's remote buttons.
    EXPECT_EQ(action_names(upstream), (std::vector<std::string>{"fetch", "pull", "push"}));
    EXPECT_EQ(offer(action(upstream, "fetch")),
              operation("Fetch remote", R"({"Fetch":{"remote":"upstream"}})", 1));
    EXPECT_EQ(offer(action(upstream, "pull")),
              operation("Pull from remote", R"({"Pull":{"remote":"upstream"}})", 1));
    EXPECT_EQ(offer(action(upstream, "push")),
              operation("Push to remote", R"({"Push":{"remote":"upstream"}})", 1));
}

// Sets only the path and area; every other field keeps its default.
ChangeEntry change(std::string path, ChangeArea area) {
    ChangeEntry entry;
    entry.path = std::move(path);
    entry.area = area;
    return entry;
}

// More of everything than a collection lists.
RepoSnapshot crowded_snapshot() {
    RepoSnapshot s;
    s.name = "crowded";
    s.workdir = "/work/crowded";
    for (int i = 0; i < 20; ++i)
        s.staged.push_back(change(fmt::format("staged/{}.txt", i), ChangeArea::Staged));
    for (int i = 0; i < 25; ++i)
        s.unstaged.push_back(change(fmt::format("unstaged/{}.txt", i), ChangeArea::Unstaged));
    // Renaming the first unstaged change puts a non-ASCII path right after the 20 staged ones,
    // where the identifier test looks for it at index 20.
    s.unstaged.front().path = "docs/Übersicht — 概要.md";
    for (int i = 0; i < 15; ++i)
        s.untracked.push_back(change(fmt::format("untracked/{}.txt", i), ChangeArea::Untracked));
    for (int i = 0; i < 50; ++i) {
        CommitSummary commit;
        // {:040x} pads each index to forty hex digits, the length of a full commit id.
        commit.id = fmt::format("{:040x}", i);
        s.history.push_back(commit);
    }
    for (int i = 0; i < 20; ++i)
        s.history.front().files.push_back(change(fmt::format("f{}", i), ChangeArea::Staged));
    for (int i = 0; i < 40; ++i) {
        s.branches.push_back(BranchEntry{fmt::format("b{}", i), "", {}, 0, 0, false, false});
        s.tags.push_back(TagEntry{fmt::format("t{}", i), "", {}});
    }
    for (uint64_t i = 0; i < 30; ++i)
        s.stashes.push_back(StashEntry{fmt::format("s{}", i), "main", i});
    for (int i = 0; i < 20; ++i)
        s.remotes.push_back(RemoteEntry{fmt::format("r{}", i), ""});
    return s;
}

TEST(CatalogueLimits, CollectionsListAtMostTheirLimit) {
    const Resource root = build_catalogue(crowded_snapshot(), ViewSettings{});
    // Every limit is below what the crowded snapshot holds: 60 changes, 50 commits, 40 branches
    // and 40 tags, 30 stashes and 20 remotes.
    const std::pair<std::string, size_t> limits[] = {
        {"git_client.changes", 48}, {"git_client.history", 48}, {"git_client.branches", 32},
        {"git_client.tags", 32},    {"git_client.stashes", 24}, {"git_client.remotes", 16},
    };
    for (const auto& [id, limit] : limits)
        EXPECT_EQ(child(root, id).children.size(), limit) << id;
    EXPECT_EQ(child(root, "git_client.history").children.front().children.size(), 16u);
}

TEST(CatalogueLimits, SixtyChangesListEveryStagedOneFirst) {
    const RepoSnapshot snapshot = crowded_snapshot();
    const Resource changes = child(build_catalogue(snapshot, ViewSettings{}), "git_client.changes");
    // The 48 change slots go first to the 20 staged and the 25 unstaged changes, leaving 3 of the
    // 15 untracked ones.
    size_t staged = 0, unstaged = 0, untracked = 0;
    for (const Resource& item : changes.children) {
        const bool is_staged = item.id.starts_with("git_client.diff:staged:");
        // Fails for any unstaged or untracked item seen before all 20 staged ones have been
        // counted.
        EXPECT_TRUE(is_staged || staged == 20) << item.id << " before the last staged change";
        staged += is_staged;
        unstaged += item.id.starts_with("git_client.diff:unstaged:");
        untracked += item.id.starts_with("git_client.diff:untracked:");
    }
    EXPECT_EQ(staged, 20u);
    EXPECT_EQ(unstaged, 25u);
    EXPECT_EQ(untracked, 3u);
}

TEST(CatalogueIdentifiers, NonAsciiPathsAreWrittenAsLowercaseHexadecimal) {
    const Resource changes =
        child(build_catalogue(crowded_snapshot(), ViewSettings{}), "git_client.changes");
    // Index 20 is the first unstaged change, the renamed non-ASCII path, because the 20 staged
    // changes come first.
    const Resource& item = changes.children[20];
    EXPECT_EQ(item.title, "docs/Übersicht — 概要.md — unstaged");
    const std::string_view prefix = "git_client.diff:unstaged:";
    ASSERT_TRUE(item.id.starts_with(prefix)) << item.id;
    const std::string_view hex = std::string_view(item.id).substr(prefix.size());
    // The id suffix holds only lowercase hex digits, whatever bytes the path contains.
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string_view::npos) << item.id;
    EXPECT_EQ(hex, hex_identifier("docs/Übersicht — 概要.md"));
    EXPECT_EQ(hex_identifier("main"), "6d61696e");
    // é takes two UTF-8 bytes and the control byte one, each written as two lowercase hex digits.
    EXPECT_EQ(hex_identifier("é\x01"), "c3a901");
}

TEST(CatalogueIdentifiers, RootFallsBackToTheNameAndATitle) {
    struct Case {
        std::string name;
        std::string workdir;
        std::string id;
        std::string title;
    };
    // The id uses the working directory when one is set and the name otherwise. The title is the
    // name unless it is blank: " \t" falls back to Repository, while " spaced " is kept untrimmed.
    const Case cases[] = {
        {"renderer", "", "git_client.repo:" + hex_identifier("renderer"), "renderer"},
        {" \t", "/r", "git_client.repo:" + hex_identifier("/r"), "Repository"},
        {"", "", "git_client.repo:", "Repository"},
        {" spaced ", "/r", "git_client.repo:" + hex_identifier("/r"), " spaced "},
    };
    for (const Case& c : cases) {
        RepoSnapshot snapshot;
        snapshot.name = c.name;
        snapshot.workdir = c.workdir;
        const Resource root = build_catalogue(snapshot, ViewSettings{});
        EXPECT_EQ(root.id, c.id) << c.name;
        EXPECT_EQ(root.title, c.title) << c.name;
    }
}

TEST(CatalogueIdentifiers, ALocalAndARemoteTrackingBranchOfOneNameStayApart) {
    RepoSnapshot snapshot;
    // The two entries differ only in their last flag, which adds remote: to the second id, so
    // equal names never collide.
    snapshot.branches = {BranchEntry{"origin/main", "", {}, 0, 0, false, false},
                         BranchEntry{"origin/main", "", {}, 0, 0, false, true}};
    const Resource branches =
        child(build_catalogue(snapshot, ViewSettings{}), "git_client.branches");
    ASSERT_EQ(branches.children.size(), 2u);
    EXPECT_EQ(branches.children[0].id, "git_client.branch:" + hex_identifier("origin/main"));
    EXPECT_EQ(branches.children[1].id, "git_client.branch:remote:" + hex_identifier("origin/main"));
    EXPECT_EQ(branches.children[1].kind, "git_client.branch");
}

TEST(CatalogueEncoding, AnActionThatCannotBeEncodedIsLeftOut) {
    RepoSnapshot snapshot;
    // A name with an invalid UTF-8 byte keeps its resource and a hex id of its raw bytes but loses
    // every action; the next branch is unaffected.
    snapshot.branches = {BranchEntry{"bad\xff", "", {}, 0, 0, false, false},
                         BranchEntry{"good", "", {}, 0, 0, false, false}};
    const Resource branches =
        child(build_catalogue(snapshot, ViewSettings{}), "git_client.branches");
    ASSERT_EQ(branches.children.size(), 2u);
    EXPECT_EQ(branches.children[0].id, "git_client.branch:626164ff");
    EXPECT_TRUE(branches.children[0].actions.empty());
    EXPECT_EQ(action_names(branches.children[1]),
              (std::vector<std::string>{"checkout", "delete", "show"}));
}

// The palette reaches every branch, tag and loaded commit, its commits found by id too; the
// published catalogue keeps its limits and titles.
TEST(CatalogueReach, ThePaletteListsEveryBranchTagAndCommit) {
    RepoSnapshot snapshot;
    for (int i = 0; i < 40; ++i) {
        snapshot.branches.push_back(
            BranchEntry{"topic-" + std::to_string(i), "", {}, 0, 0, false, false});
        snapshot.tags.push_back(TagEntry{"v" + std::to_string(i), "", {}});
    }
    snapshot.history.resize(50);
    for (size_t i = 0; i < snapshot.history.size(); ++i) {
        // Each id is seven hex digits counting up from 0xabc0000, then 33 zeros, so entry 49 has
        // the short id abc0031 (0x31 = 49).
        snapshot.history[i].id = fmt::format("{:07x}{}", 0xabc0000 + i, std::string(33, '0'));
        snapshot.history[i].summary = "Change " + std::to_string(i);
    }
    struct Case {
        CatalogueReach reach;
        size_t branches;
        size_t tags;
        size_t commits;
        std::string last_commit_title;
    };
    // Limited keeps the limits of 32, 32 and 48 and titles commits with their plain summaries.
    // Palette lists all 40, 40 and 50 and puts each commit's seven-character short id before its
    // summary.
    for (const Case& c : {Case{CatalogueReach::Limited, 32, 32, 48, "Change 47"},
                          Case{CatalogueReach::Palette, 40, 40, 50, "abc0031 Change 49"}}) {
        const Resource root = build_catalogue(snapshot, ViewSettings{}, c.reach);
        EXPECT_EQ(child(root, "git_client.branches").children.size(), c.branches);
        EXPECT_EQ(child(root, "git_client.tags").children.size(), c.tags);
        EXPECT_EQ(child(root, "git_client.history").children.size(), c.commits);
        // The last tag is v31 when the limit of 32 applies and v39 when all 40 are listed.
        EXPECT_EQ(child(root, "git_client.tags").children.back().title,
                  c.reach == CatalogueReach::Limited ? "v31" : "v39");
        EXPECT_EQ(child(root, "git_client.history").children.back().title, c.last_commit_title);
    }
}

} // namespace
