/*
 * Drives GitClientApp's entry points against a real repository and checks the results through git
 * itself: toggling files and hunks, staging everything, discarding, committing from the box,
 * creating branches and reference actions. After each entry point the snapshot reloads and the
 * selection follows the work, while a failure sets the status message and leaves the snapshot as
 * it was. A second fixture runs the same entry points in demonstration mode. There, file moves and
 * commits edit the in-memory snapshot, while discards, branch creation and reference actions
 * change nothing.
 */
#include "app/app_fixture.hpp"
#include "repo/demonstration.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

using testing::open_app;
using testing::porcelain;
using testing::TestRepo;

// Every test starts from one commit of a.txt holding "one\n"; reopen replaces app with one loaded
// from the repository's current state.
class AppOnRepository : public ::testing::Test {
  protected:
    AppOnRepository() { repo.commit_file("a.txt", "one\n", "first"); }

    GitClientApp& reopen() {
        app = open_app(repo);
        return *app;
    }

    TestRepo repo = testing::repo_with_identity("entry");
    std::unique_ptr<GitClientApp> app;
};

// Toggling an unstaged file stages it, and the selection follows it to the staged list; toggling
// it again unstages it. The third toggle names staged position 0 while the staged list is empty.
TEST_F(AppOnRepository, ToggleStagesAndUnstagesAFileAndReloads) {
    repo.write("a.txt", "two\n");
    GitClientApp& a = reopen();

    a.toggle_file(ChangeArea::Unstaged, 0);
    EXPECT_EQ(porcelain(repo), "M  a.txt\n");
    ASSERT_EQ(a.snapshot().staged.size(), 1u);
    EXPECT_TRUE(a.snapshot().unstaged.empty());
    EXPECT_EQ(a.selected_change(), (ChangeSelection{ChangeArea::Staged, 0}));

    a.toggle_file(ChangeArea::Staged, 0);
    EXPECT_EQ(porcelain(repo), " M a.txt\n");
    EXPECT_EQ(a.snapshot().unstaged.size(), 1u);

    a.toggle_file(ChangeArea::Staged, 0);
    EXPECT_EQ(porcelain(repo), " M a.txt\n") << "a position past the end does nothing";
}

// Unstaged, a rename is what git shows: the old path deleted and the new one untracked; staging
// both makes the rename again.
TEST_F(AppOnRepository, ARenameUnstagesToItsTwoSidesAndStagesBackToOne) {
    // git mv stages the rename, so it loads as one staged entry with old_path set.
    repo.git({"mv", "a.txt", "b.txt"});
    GitClientApp& a = reopen();
    ASSERT_EQ(a.snapshot().staged.size(), 1u);
    ASSERT_EQ(a.snapshot().staged[0].old_path, "a.txt");

    a.toggle_file(ChangeArea::Staged, 0);
    EXPECT_EQ(porcelain(repo), " D a.txt\n?? b.txt\n");
    ASSERT_EQ(a.snapshot().unstaged.size(), 1u);
    EXPECT_EQ(a.snapshot().unstaged[0].kind, ChangeKind::Deleted);
    ASSERT_EQ(a.snapshot().untracked.size(), 1u);

    // Staging the deletion and then the untracked file lets git pair them into a rename again.
    a.toggle_file(ChangeArea::Unstaged, 0);
    a.toggle_file(ChangeArea::Untracked, 0);
    EXPECT_EQ(porcelain(repo), "R  a.txt -> b.txt\n");
}

TEST_F(AppOnRepository, StageAllAndUnstageAll) {
    repo.write("a.txt", "two\n");
    repo.write("new.txt", "new\n");
    GitClientApp& a = reopen();

    a.stage_all();
    EXPECT_EQ(porcelain(repo), "M  a.txt\nA  new.txt\n");
    EXPECT_EQ(a.snapshot().staged.size(), 2u);

    a.unstage_all();
    EXPECT_EQ(porcelain(repo), " M a.txt\n?? new.txt\n");
}

// arm_discard_file is the confirmation step; the discard then restores the file from HEAD and
// clears the pending confirmation.
TEST_F(AppOnRepository, DiscardFileDisarmsTheConfirmationAndRestoresTheFile) {
    repo.write("a.txt", "two\n");
    GitClientApp& a = reopen();
    a.arm_discard_file();
    ASSERT_TRUE(a.discard_file_armed());

    a.discard_file(ChangeArea::Unstaged, 0);

    EXPECT_EQ(a.pending_confirmation(), PendingConfirmation{});
    EXPECT_EQ(repo.read("a.txt"), "one\n");
    EXPECT_TRUE(a.snapshot().unstaged.empty());
}

TEST_F(AppOnRepository, HunkEntryPointsWorkOnTheSelectedChange) {
    repo.commit_file("long.txt", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n", "long");
    repo.write("long.txt", "one\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\ntwelve\n");
    GitClientApp& a = reopen();
    ASSERT_EQ(a.selected_entry()->path, "long.txt");
    ASSERT_EQ(a.selected_diff()->hunks.size(), 2u);

    // Staging hunk 1 stages only the twelve change, and -U0 shows the staged lines without
    // context.
    a.toggle_hunk(1);
    const std::string staged = repo.git({"diff", "--cached", "-U0"});
    EXPECT_NE(staged.find("+twelve"), std::string::npos);
    EXPECT_EQ(staged.find("+one"), std::string::npos);

    a.select_change(ChangeArea::Unstaged, 0);
    a.arm_discard_hunk(0);
    a.discard_hunk(0);
    EXPECT_EQ(repo.read("long.txt"), "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\ntwelve\n");
    EXPECT_EQ(a.pending_confirmation(), PendingConfirmation{})
        << "what took the hunk's place afterwards was never confirmed";

    a.select_change(ChangeArea::Staged, 0);
    a.discard_hunk(0);
    EXPECT_EQ(porcelain(repo), "M  long.txt\n") << "staged hunks are not discarded";
}

// a.txt has one hunk, so hunk 7 does not exist. The error text goes to status_message, and the
// snapshot stays equal to the one taken before.
TEST_F(AppOnRepository, AFailureGoesToTheStatusAndKeepsTheSnapshot) {
    repo.write("a.txt", "two\n");
    GitClientApp& a = reopen();
    const RepoSnapshot before = a.snapshot();

    a.toggle_hunk(7);

    EXPECT_EQ(a.status_message(), "hunk 7 not found for a.txt");
    EXPECT_EQ(a.snapshot(), before);

    a.stage_all();
    EXPECT_EQ(a.status_message(), std::nullopt) << "a success clears the status";
}

// A successful commit keeps the message exactly, clears the box and the focus, switches to the
// history screen and selects the new commit at position 0.
TEST_F(AppOnRepository, CommitFromTheBoxClearsItAndShowsTheNewCommit) {
    repo.write("a.txt", "two\n");
    repo.git({"add", "a.txt"});
    GitClientApp& a = reopen();
    a.set_commit_message("  Second commit  ");
    a.focus_input(FocusedInput::CommitMessage);
    a.select_commit(0);

    a.commit_from_box();

    EXPECT_EQ(repo.git({"log", "-1", "--format=%B"}), "  Second commit  \n")
        << "the message is committed exactly as typed";
    EXPECT_EQ(a.commit_input().text(), "");
    EXPECT_EQ(a.focused_input(), FocusedInput::None);
    EXPECT_EQ(a.screen(), Screen::History);
    EXPECT_EQ(a.selected_commit(), 0u);
    EXPECT_EQ(a.snapshot().history.front().id, repo.head_id());
    EXPECT_TRUE(a.snapshot().staged.empty());
}

// Nothing is committed without staged changes or with a whitespace-only message. The first attempt
// keeps the box text, and the second leaves the file staged and the screen on Changes.
TEST_F(AppOnRepository, CommitNeedsStagedChangesAndAMessage) {
    repo.write("a.txt", "two\n");
    GitClientApp& a = reopen();
    a.set_commit_message("message");
    a.commit_from_box();
    EXPECT_EQ(a.commit_input().text(), "message") << "nothing staged";

    a.toggle_file(ChangeArea::Unstaged, 0);
    a.set_commit_message(" \t ");
    a.commit_from_box();
    EXPECT_EQ(porcelain(repo), "M  a.txt\n");
    EXPECT_EQ(a.screen(), Screen::Changes);
}

// The name is trimmed before the branch is created and checked out. Creating an existing name
// fails with status "create branch feature", and the box and its focus are kept so the name can be
// corrected.
TEST_F(AppOnRepository, BranchCreationClearsTheBoxOnlyOnSuccess) {
    GitClientApp& a = reopen();
    a.set_branch_name(" feature ");
    a.focus_input(FocusedInput::BranchName);

    a.create_branch_from_box();
    EXPECT_EQ(repo.git({"branch", "--show-current"}), "feature\n");
    EXPECT_EQ(a.branch_input().text(), "");
    EXPECT_EQ(a.focused_input(), FocusedInput::None);

    a.set_branch_name("feature");
    a.focus_input(FocusedInput::BranchName);
    a.create_branch_from_box();
    EXPECT_EQ(a.status_message(), "create branch feature");
    EXPECT_EQ(a.branch_input().text(), "feature");
    EXPECT_EQ(a.focused_input(), FocusedInput::BranchName);
}

// Deleting the checked-out branch is refused with a status message, and after checking out main
// the delete succeeds. With no stash, ApplyStash fails and the status names the git command.
TEST_F(AppOnRepository, ReferenceActions) {
    repo.git({"branch", "other"});
    GitClientApp& a = reopen();

    a.reference_action(reference_action::CheckOut{"other"});
    EXPECT_EQ(repo.git({"branch", "--show-current"}), "other\n");

    a.reference_action(reference_action::Delete{"other"});
    EXPECT_EQ(a.status_message(), "cannot delete the checked-out branch other");

    a.reference_action(reference_action::CheckOut{"main"});
    a.reference_action(reference_action::Delete{"other"});
    EXPECT_EQ(repo.git({"branch", "--list", "other"}), "");

    a.reference_action(reference_action::ApplyStash{0});
    EXPECT_EQ(a.status_message(), "git stash apply stash@{0}");
}

// demo is declared before app, so it is initialised first and app can be built from its snapshot
// and diffs; tests compare app's state against demo's.
class AppDemonstration : public ::testing::Test {
  protected:
    LoadedRepository demo = demonstration();
    GitClientApp app{Demonstration{}, demo.snapshot, demo.diffs};
};

// Staging untracked file 0 appends it to the staged list as Added, and the selection stays at
// Untracked position 0, which now holds the next file. Unstaging everything leaves that file
// untracked, so it stays selected. Staging everything then empties both the unstaged and untracked
// lists.
TEST_F(AppDemonstration, FileMovesEditTheListsAndKeepTheSelectionWithTheWork) {
    const ChangeEntry untracked = demo.snapshot.untracked[0];
    const std::string next = demo.snapshot.untracked[1].path;
    app.select_change(ChangeArea::Untracked, 0);

    app.toggle_file(ChangeArea::Untracked, 0);
    EXPECT_EQ(app.snapshot().staged.back().path, untracked.path);
    EXPECT_EQ(app.snapshot().staged.back().kind, ChangeKind::Added);
    EXPECT_EQ(app.selected_change(), (ChangeSelection{ChangeArea::Untracked, 0}));
    ASSERT_NE(app.selected_entry(), nullptr);
    EXPECT_EQ(app.selected_entry()->path, next) << "the next file took the staged one's place";

    app.unstage_all();
    EXPECT_TRUE(app.snapshot().staged.empty());
    ASSERT_NE(app.selected_entry(), nullptr);
    EXPECT_EQ(app.selected_entry()->area, ChangeArea::Untracked);
    EXPECT_EQ(app.selected_entry()->path, next) << "still untracked, so still selected";

    app.stage_all();
    EXPECT_TRUE(app.snapshot().unstaged.empty());
    EXPECT_TRUE(app.snapshot().untracked.empty());
}

// Demonstration mode has no partial staging: toggling one hunk moves the whole file to the end of
// the staged list.
TEST_F(AppDemonstration, AHunkToggleMovesTheWholeFile) {
    app.select_change(ChangeArea::Unstaged, 1);
    const std::string path = demo.snapshot.unstaged[1].path;

    app.toggle_hunk(0);

    EXPECT_EQ(app.snapshot().staged.back().path, path);
}

// None of these touch the in-memory snapshot or report a status, and the branch box keeps its text
// because creation did nothing.
TEST_F(AppDemonstration, DiscardsAndReferenceActionsDoNothing) {
    app.select_change(ChangeArea::Unstaged, 0);
    app.arm_discard_file();

    app.discard_file(ChangeArea::Unstaged, 0);
    app.discard_hunk(0);
    app.reference_action(reference_action::Delete{"main"});
    app.set_branch_name("feature");
    app.create_branch_from_box();

    EXPECT_EQ(app.snapshot(), demo.snapshot);
    EXPECT_EQ(app.branch_input().text(), "feature");
    EXPECT_EQ(app.status_message(), std::nullopt);
}

// The simulated commit puts a new entry on top of history with one file per staged entry and
// rebuilds the graph with one lane entry per history entry. It also empties the staged list and
// clears the box, and the selection resets to Unstaged position 0.
TEST_F(AppDemonstration, ACommitIsSimulated) {
    const size_t staged = demo.snapshot.staged.size();
    app.set_commit_message("Simulated");

    app.commit_from_box();

    ASSERT_EQ(app.snapshot().history.size(), demo.snapshot.history.size() + 1);
    EXPECT_EQ(app.snapshot().history.front().summary, "Simulated");
    EXPECT_EQ(app.snapshot().history.front().files.size(), staged);
    EXPECT_EQ(app.graph().lanes.size(), app.snapshot().history.size());
    EXPECT_TRUE(app.snapshot().staged.empty());
    EXPECT_EQ(app.commit_input().text(), "");
    EXPECT_EQ(app.selected_change(), (ChangeSelection{ChangeArea::Unstaged, 0}));
}

} // namespace
} // namespace git_client
