// The semantic nodes of drawn frames and the accessibility actions on them, on the demonstration
// data, on built histories and on real repositories.
#include "app/app_fixture.hpp"
#include "frame_fixture.hpp"
#include "ui/accessibility/accessibility_tree.hpp"
#include "ui/accessibility/semantics_dump.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace git_client::testing {
namespace {

using orvo_ui::AccessAction;
using orvo_ui::AccessActionKind;
using orvo_ui::AccessNode;
using orvo_ui::AccessRole;

// One shared click action, reused by every activation below so each test sends the same action
// kind.
const AccessAction click = AccessAction::of(AccessActionKind::Click);

// Helpers that read the application's published accessibility tree; each lookup builds the tree
// afresh from the last drawn frame.
class Accessibility : public FrameTest {
  protected:
    // Only the root's direct children, in the order they are published; several tests compare this
    // order exactly.
    static std::vector<std::string> ids(const GitClientApp& app) {
        std::vector<std::string> result;
        for (const AccessNode& node : app.accessibility().children)
            result.push_back(node.id);
        return result;
    }

    // A null result from `find` means no node with that id was published for the last frame.
    static bool has(const GitClientApp& app, std::string_view id) {
        return app.accessibility().find(id) != nullptr;
    }

    // A missing node is recorded as a failure without stopping the test, and an empty node is
    // returned so the later field checks fail against it instead of dereferencing null.
    static AccessNode node(const GitClientApp& app, std::string_view id) {
        // The root is kept in a local because `found` points into it; the node is returned as a
        // copy while `root` is still alive.
        const AccessNode root = app.accessibility();
        const AccessNode* found = root.find(id);
        EXPECT_NE(found, nullptr) << "no node " << id;
        return found ? *found : AccessNode{};
    }

    // The activation, then the frame a window would draw next.
    bool activate(GitClientApp& app, std::string_view id) {
        const bool handled = app.perform_action(id, click);
        (void)render(app);
        return handled;
    }
};

// A committed file of twenty lines whose first and last lines are then changed: two hunks.
constexpr auto twenty_lines =
    "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n";
constexpr auto both_ends_changed =
    "one\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\ntwenty\n";

// The file is committed and then rewritten without staging, so the two hunks start out unstaged.
TestRepo repo_with_two_hunks(const std::string& hint) {
    TestRepo repo = repo_with_identity(hint);
    repo.commit_file("notes.txt", twenty_lines, "base");
    repo.write("notes.txt", both_ends_changed);
    return repo;
}

TEST_F(Accessibility, WithoutARepositoryOnlyThePathInputAndOpenArePublished) {
    install_texts();
    auto app = empty_app("/nowhere");
    (void)render(*app);
    const AccessNode root = app->accessibility();
    EXPECT_EQ(root.label, "Git Client");
    EXPECT_EQ(root.description, "Open a repository");
    // Without a repository only these two nodes are children of the root, in this order.
    EXPECT_EQ(ids(*app), (std::vector<std::string>{"git.open-path", "git.open-repository"}));
    const AccessNode path = node(*app, "git.open-path");
    EXPECT_EQ(path.label, "Repository path");
    EXPECT_EQ(path.role, AccessRole::TextInput);
    EXPECT_EQ(path.value, "/nowhere");
    // An id that is not in the current tree makes `perform_action` return false.
    EXPECT_FALSE(app->perform_action("git.screen.history", click)) << "no header is drawn";
}

TEST_F(Accessibility, WideHeaderPublishesStatusTabsAndTogglesButNoNavigationToggle) {
    auto app = demonstration_app();
    (void)render(*app);
    const std::vector<std::string> all = ids(*app);
    // The first six children are the header, in drawing order; this slice assumes at least six
    // children were published.
    const std::vector<std::string> header(all.begin(), all.begin() + 6);
    EXPECT_EQ(header, (std::vector<std::string>{"git.status", "git.screen.changes",
                                                "git.screen.history", "git.screen.branches",
                                                "git.diff-layout", "git.syntax-highlight"}));
    EXPECT_EQ(app->accessibility().description,
              "Repository changes, history, branches and remotes");
    const AccessNode status = node(*app, "git.status");
    // The status node carries the frame's own status text and title rectangle, so it always
    // matches what is drawn.
    EXPECT_EQ(status.label, app->frame().status_text);
    EXPECT_EQ(status.rect, app->frame().title_block);
    EXPECT_TRUE(node(*app, "git.screen.changes").selected);
    EXPECT_FALSE(node(*app, "git.screen.history").selected);
    EXPECT_EQ(node(*app, "git.screen.branches").label, "Branches & Remotes");
}

TEST_F(Accessibility, NarrowOverlayHidesTheHeaderNodesAndRelabelsTheToggle) {
    auto app = demonstration_app();
    (void)render(*app, {700, 800});
    EXPECT_EQ(node(*app, "git.navigation-toggle").label, "Show repository navigation");
    EXPECT_TRUE(has(*app, "git.status"));

    EXPECT_TRUE(app->perform_action("git.navigation-toggle", click));
    (void)render(*app, {700, 800});
    ASSERT_TRUE(app->flap().is_open());
    EXPECT_EQ(node(*app, "git.navigation-toggle").label, "Hide repository navigation");
    // With the overlay open, nothing underneath it is published, including the file discard
    // button.
    for (std::string_view hidden :
         {"git.status", "git.screen.changes", "git.screen.history", "git.screen.branches",
          "git.diff-layout", "git.syntax-highlight", "git.discard-file"})
        EXPECT_FALSE(has(*app, hidden)) << hidden;
}

TEST_F(Accessibility, RowsAndHunksOfAStagedFileOfferUnstagingOnly) {
    TestRepo repo = repo_with_two_hunks("a11y-staged");
    repo.git({"add", "notes.txt"});
    auto app = open_app(repo);
    ASSERT_TRUE(app);
    app->select_change(ChangeArea::Staged, 0);
    (void)render(*app);

    // Row ids join the action, the capitalised area and the path; the label ends with the change
    // kind letter.
    const AccessNode row = node(*app, "git.change.open:Staged:notes.txt");
    EXPECT_EQ(row.label, "Open notes.txt diff, M");
    EXPECT_EQ(row.role, AccessRole::ListItem);
    EXPECT_TRUE(row.selected);
    EXPECT_EQ(node(*app, "git.change.Unstage:Staged:notes.txt").label, "Unstage notes.txt");
    EXPECT_EQ(node(*app, "git.changes.unstage-all:Staged").label, "Unstage all changes");

    // Hunk ids are the hunk index and the button kind; index 1 is the bottom hunk, whose toggle
    // unstages here.
    const AccessNode second = node(*app, "git.hunk:1:Toggle");
    EXPECT_EQ(second.label, "Unstage hunk");
    EXPECT_EQ(second.role, AccessRole::Button);
    // A staged file offers no discard button for either hunk.
    EXPECT_FALSE(has(*app, "git.hunk:1:Discard"));
    EXPECT_FALSE(has(*app, "git.hunk:0:Discard"));
}

TEST_F(Accessibility, AnUnstagedRowIsNamedByItsCapitalisedArea) {
    TestRepo repo = repo_with_two_hunks("a11y-unstaged");
    auto app = open_app(repo);
    ASSERT_TRUE(app);
    app->select_change(ChangeArea::Unstaged, 0);
    (void)render(*app);
    EXPECT_EQ(node(*app, "git.change.Stage:Unstaged:notes.txt").label, "Stage notes.txt");
    EXPECT_EQ(node(*app, "git.hunk:0:Toggle").label, "Stage hunk");
    EXPECT_EQ(node(*app, "git.hunk:0:Discard").label, "Discard hunk");
}

TEST_F(Accessibility, DiscardingAHunkTakesTwoActivations) {
    TestRepo repo = repo_with_two_hunks("a11y-discard");
    auto app = open_app(repo);
    ASSERT_TRUE(app);
    app->select_change(ChangeArea::Unstaged, 0);
    (void)render(*app);

    // The first activation only arms a pending confirmation; the file on disk is unchanged.
    EXPECT_TRUE(activate(*app, "git.hunk:0:Discard"));
    EXPECT_TRUE(std::holds_alternative<DiscardHunkArmed>(app->pending_confirmation()));
    EXPECT_EQ(repo.read("notes.txt"), both_ends_changed) << "the first activation only arms";

    // The second activation of the same id discards hunk 0, so the top line returns to "1" while
    // the bottom "twenty" stays.
    EXPECT_TRUE(activate(*app, "git.hunk:0:Discard"));
    EXPECT_EQ(repo.read("notes.txt"),
              "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\ntwenty\n");
}

TEST_F(Accessibility, SetValueEditsTheCommitMessageWithoutFocusingIt) {
    auto app = demonstration_app();
    (void)render(*app);
    // The serialized semantics keep the commit input's placeholder as its description.
    EXPECT_NE(ui::semantics_json(*app).find(R"("description": "Summary of changes…")"),
              std::string::npos)
        << "the input's placeholder stays readable beside its id";
    // Setting a value writes the text but leaves focus where it was; focus moves only on an
    // explicit Focus action.
    EXPECT_TRUE(app->perform_action("git.commit-message", AccessAction::set_value("Fix typo")));
    EXPECT_EQ(app->commit_input().text(), "Fix typo");
    EXPECT_EQ(app->focused_input(), FocusedInput::None);

    EXPECT_TRUE(
        app->perform_action("git.commit-message", AccessAction::of(AccessActionKind::Focus)));
    EXPECT_EQ(app->focused_input(), FocusedInput::CommitMessage);
    EXPECT_FALSE(app->perform_action("git.no-such-control", click));
    // A tab does not accept a value, so set_value on it is refused.
    EXPECT_FALSE(app->perform_action("git.screen.history", AccessAction::set_value("x")));
}

TEST_F(Accessibility, ClickingTheCommitNodeCommitsLikeAPress) {
    TestRepo repo = repo_with_two_hunks("a11y-commit");
    repo.git({"add", "notes.txt"});
    auto app = open_app(repo);
    ASSERT_TRUE(app);
    // The message is set before any render, and the action still succeeds.
    ASSERT_TRUE(app->perform_action("git.commit-message", AccessAction::set_value("Rename ends")));
    (void)render(*app);

    // Activating the commit node commits the staged file, switches to History and clears the
    // message.
    EXPECT_TRUE(activate(*app, "git.changes.commit"));
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), "Rename ends\n");
    EXPECT_EQ(app->screen(), Screen::History);
    EXPECT_TRUE(app->commit_input().text().empty());
}

// A linear history of `commits` commits, newest first; commit n from the top has the id n
// counted from the bottom, written as 40 hexadecimal digits.
RepoSnapshot long_history(size_t commits) {
    // Every commit but the last has one parent, the next entry down, so the history is a single
    // line of descent.
    RepoSnapshot snapshot;
    snapshot.name = "long";
    snapshot.head = "main";
    for (size_t index = 0; index < commits; ++index) {
        CommitSummary commit;
        // With 400 commits, index 0 gets id 400, which is 190 in hex, left-padded with zeros to 40
        // digits.
        commit.id = fmt::format("{:040x}", commits - index);
        commit.summary = fmt::format("Change {}", index);
        commit.author_name = "Ada";
        commit.relative_time = "2 days ago";
        // The last entry (id 1) is the root and gets no parent.
        if (index + 1 < commits)
            commit.parents.push_back(fmt::format("{:040x}", commits - index - 1));
        snapshot.history.push_back(std::move(commit));
    }
    return snapshot;
}

// All 400 commits are published as nodes, not only the rows inside the visible list.
TEST_F(Accessibility, EveryCommitOfTheHistoryWindowIsANode) {
    constexpr size_t commits = 400;
    GitClientApp app(Demonstration{}, long_history(commits), {});
    (void)render(app);
    ASSERT_TRUE(activate(app, "git.screen.history"));

    const AccessNode root = app.accessibility();
    const auto commit_nodes = std::ranges::count_if(
        root.children, [](const AccessNode& child) { return child.id.starts_with("git.commit:"); });
    EXPECT_EQ(commit_nodes, static_cast<std::ptrdiff_t>(commits));
    // The top row has the highest id, and it is the selected commit when History first opens.
    const AccessNode first = node(app, fmt::format("git.commit:{:040x}", commits));
    EXPECT_EQ(first.label, "Change 0 by Ada, 2 days ago");
    EXPECT_TRUE(first.selected);
    EXPECT_TRUE(node(app, "git.screen.history").selected);
}

TEST_F(Accessibility, ActivatingACommitOutOfViewSelectsItAndScrollsItIntoView) {
    GitClientApp app(Demonstration{}, long_history(400), {});
    (void)render(app);
    ASSERT_TRUE(activate(app, "git.screen.history"));
    // Row r of the list has id 400 − r, matching `long_history`.
    const auto id_of_row = [](size_t row) { return fmt::format("git.commit:{:040x}", 400 - row); };
    // A row counts as visible when its node's centre lies inside the history list rectangle of the
    // last frame.
    const auto in_view = [&](size_t row) {
        return app.frame().history.list.contains(node(app, id_of_row(row)).rect.centre());
    };

    // Below the rows in view, then back above them once the list has scrolled down.
    for (const size_t row : {300, 2}) {
        // Row 300 starts below the visible rows; after it has been scrolled into view, row 2 lies
        // above them.
        ASSERT_FALSE(in_view(row)) << row;
        EXPECT_TRUE(activate(app, id_of_row(row)));
        EXPECT_EQ(app.selected_commit(), row);
        EXPECT_TRUE(node(app, id_of_row(row)).selected);
        EXPECT_TRUE(in_view(row)) << row;
    }
    // A row in view is pressed as before, without scrolling.
    const double scroll = app.scroll().history;
    ASSERT_TRUE(in_view(3));
    EXPECT_TRUE(activate(app, id_of_row(3)));
    EXPECT_EQ(app.selected_commit(), 3U);
    EXPECT_EQ(app.scroll().history, scroll);
}

TEST_F(Accessibility, NarrowLayoutWithNavigationClosedPublishesTheHunkButtonsItDraws) {
    TestRepo repo = repo_with_two_hunks("a11y-narrow");
    auto app = open_app(repo);
    ASSERT_TRUE(app);
    app->select_change(ChangeArea::Unstaged, 0);
    (void)render(*app, {700, 800});
    ASSERT_FALSE(app->flap().is_open());

    const std::vector<ui::HunkButton> drawn = app->frame().changes.hunk_buttons;
    ASSERT_FALSE(drawn.empty());
    for (const ui::HunkButton& button : drawn) {
        // Each drawn button must have a node whose id is built from its hunk index and kind, with
        // the same rectangle.
        const std::string id =
            fmt::format("git.hunk:{}:{}", button.hunk,
                        button.kind == ui::HunkButtonKind::Discard ? "Discard" : "Toggle");
        EXPECT_EQ(node(*app, id).rect, button.rect) << id;
    }
    // Rows of the changes pane are not published while the pane is hidden.
    EXPECT_FALSE(has(*app, "git.change.open:Unstaged:notes.txt")) << "the pane is not drawn";

    EXPECT_TRUE(activate(*app, "git.hunk:1:Toggle"));
    // The cached diff contains the bottom change but not the top one, showing that only hunk 1 was
    // staged.
    const std::string staged = repo.git({"diff", "--cached"});
    EXPECT_NE(staged.find("+twenty"), std::string::npos) << staged;
    EXPECT_EQ(staged.find("+one"), std::string::npos) << "only the second hunk is staged";
}

TEST_F(Accessibility, AFailedOpenPublishesTheReasonItShows) {
    install_texts();
    auto app = empty_app("/nowhere");
    (void)render(*app);
    // The path is set through the accessibility value action, and opening then reads it.
    ASSERT_TRUE(app->perform_action("git.open-path", AccessAction::set_value("/nowhere/else")));
    EXPECT_TRUE(activate(*app, "git.open-repository"));

    // After the failed open a status node appears, placed last among the children and with a
    // non-empty rectangle.
    const AccessNode status = node(*app, "git.status");
    EXPECT_EQ(status.label, "No git repository at /nowhere/else");
    EXPECT_EQ(status.role, AccessRole::StatusText);
    EXPECT_FALSE(status.rect.empty());
    EXPECT_EQ(ids(*app),
              (std::vector<std::string>{"git.open-path", "git.open-repository", "git.status"}));
}

TEST_F(Accessibility, ALocalAndARemoteTrackingBranchOfOneNameHaveTheirOwnNodes) {
    TestRepo repo = repo_with_identity("a11y-same-name");
    repo.commit_file("notes.txt", "first\n", "Add notes");
    // The repository is its own remote, so fetching creates refs/remotes/origin/main.
    repo.git({"remote", "add", "origin", repo.path().string()});
    repo.git({"fetch", "--quiet", "origin"});
    // A local branch literally named origin/main now shares its short name with the
    // remote-tracking branch.
    repo.git({"branch", "origin/main"});
    // This confirms that both refs exist before the ids are checked.
    ASSERT_EQ(repo.git({"for-each-ref", "--format=%(refname)", "refs/heads/origin",
                        "refs/remotes/origin"}),
              "refs/heads/origin/main\nrefs/remotes/origin/main\n");
    auto app = open_app(repo);
    ASSERT_TRUE(app);
    (void)render(*app);
    ASSERT_TRUE(activate(*app, "git.screen.branches"));

    const std::vector<std::string> all = ids(*app);
    // The remote-tracking branch's ids carry a "remote:" segment, so neither branch's nodes
    // collide with the other's.
    for (std::string_view id : {"git.branch.checkout:origin/main", "git.branch.delete:origin/main",
                                "git.branch.checkout:remote:origin/main"})
        EXPECT_EQ(std::ranges::count(all, id), 1) << id;
    EXPECT_EQ(node(*app, "git.branch.checkout:remote:origin/main").label, "Check out origin/main");
    // Sorting places equal ids next to each other, so `adjacent_find` finding nothing proves every
    // id is distinct.
    std::vector<std::string> sorted = all;
    std::ranges::sort(sorted);
    EXPECT_EQ(std::ranges::adjacent_find(sorted), sorted.end()) << "every id is unique";
}

TEST_F(Accessibility, NodeRectanglesAreLookedUpByIndex) {
    auto app = demonstration_app();
    (void)render(*app);
    const AccessNode root = app->accessibility();
    ASSERT_FALSE(root.children.empty());
    // Index 0 is the first child, and an index equal to the child count is past the end, which
    // gives no rectangle.
    EXPECT_EQ(ui::semantic_node_rect(*app, size_t{0}), root.children.front().rect);
    EXPECT_EQ(ui::semantic_node_rect(*app, root.children.size()), std::nullopt);
}

TEST_F(Accessibility, TheSemanticsCommandActivatesInOrderAndPrintsTheLastFrame) {
    auto app = demonstration_app();
    const auto head = [&] {
        return *std::ranges::find_if(app->snapshot().branches, &BranchEntry::is_head);
    };
    // The head branch must start ahead of its upstream, so that the push can be observed as
    // `ahead` dropping to 0.
    ASSERT_GT(head().ahead, 0U);
    std::ostringstream out;
    // Commands run in the given order ("set-text:id=value" and "activate:id") and exit with 0;
    // only the last frame is written as JSON.
    EXPECT_EQ(
        ui::run_semantics_command(*app,
                                  {"set-text:git.new-branch-name=feature/x",
                                   "activate:git.screen.branches", "activate:git.remote.push"},
                                  1280, 800, "dark", out),
        0);
    EXPECT_EQ(app->screen(), Screen::Branches);
    EXPECT_EQ(app->branch_input().text(), "feature/x");
    EXPECT_EQ(head().ahead, 0U) << "the push ran";
    const std::string json = out.str();
    EXPECT_NE(json.find(R"("id": "git.remote.push")"), std::string::npos) << json;
    const auto branches_tab = json.find(R"("id": "git.screen.branches")");
    ASSERT_NE(branches_tab, std::string::npos) << json;
    // The first "selected": true in the whole output is the first one at or after the Branches
    // tab's id, so no node before that tab is selected.
    EXPECT_EQ(json.find(R"("selected": true)"), json.find(R"("selected": true)", branches_tab))
        << "only the Branches & Remotes tab is selected";

    std::ostringstream ignored;
    // An id that is not published makes the command exit with 1.
    EXPECT_EQ(
        ui::run_semantics_command(*app, {"activate:git.nothing"}, 1280, 800, "light", ignored), 1);
    // A "press" command is rejected with exit code 1 as well.
    EXPECT_EQ(ui::run_semantics_command(*app, {"press:git.status"}, 1280, 800, "light", ignored),
              1);
}

} // namespace
} // namespace git_client::testing
