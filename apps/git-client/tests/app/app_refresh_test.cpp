/*
 * Checks how GitClientApp reacts to reload() and to opening a repository typed into the path
 * input. The reload fixture starts the app with a fake history window over a real repository of
 * twelve commits, so a reload visibly replaces the snapshot. The tests then watch which selections
 * and scroll offsets survive. Failed loads and demonstration mode must leave the state untouched.
 * The open fixture starts with no repository and drives open_repository_from_input through the
 * path input, covering trimming, subdirectories, failures and blank input.
 */
#include "app/app_fixture.hpp"
#include "ops/demo_ops.hpp"
#include "repo/demonstration.hpp"
#include "support/sandbox.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace git_client {
namespace {

using testing::TestRepo;

// A history window of `rows` commits that need not exist anywhere.
RepoSnapshot snapshot_with_history(size_t rows) {
    // Only the ids are filled in, and each is its index as text.
    RepoSnapshot snapshot;
    for (size_t i = 0; i < rows; ++i) {
        CommitSummary commit;
        commit.id = std::to_string(i);
        snapshot.history.push_back(std::move(commit));
    }
    return snapshot;
}

class AppReload : public ::testing::Test {
  protected:
    // The real history of twelve commits differs from the fake window, and 12 is the size the
    // reload tests expect after reloading.
    AppReload() {
        for (int i = 0; i < 12; ++i)
            repo.commit_file("a.txt", std::to_string(i) + "\n", "commit " + std::to_string(i));
    }

    TestRepo repo{"reload"};
    GitClientApp app{
        OpenRepository{repo.path().string()}, snapshot_with_history(history_window), {}};
};

TEST_F(AppReload, KeepsASelectedCommitThatIsStillInTheWindow) {
    app.select_commit(11);
    app.scroll().diff = 40;

    // Commit 11 is the last of the twelve reloaded rows, so the selection stays, while the diff
    // scroll is reset from 40 to 0.
    app.reload();

    EXPECT_EQ(app.snapshot().history.size(), 12u);
    EXPECT_EQ(app.selected_commit(), 11u);
    EXPECT_EQ(app.scroll().diff, 0);
    EXPECT_EQ(app.graph().lanes.size(), 12u);
}

TEST_F(AppReload, MovesASelectedCommitBeyondTheNewWindowToTheTop) {
    app.select_commit(399);

    // Index 399 lies past the 12 reloaded rows, so the selection falls back to 0.
    app.reload();

    EXPECT_EQ(app.selected_commit(), 0u);
}

TEST_F(AppReload, SelectsTheFirstChangeAgain) {
    repo.write("new.txt", "new\n");
    // Staged index 3 does not exist after the reload, and the only change is the untracked
    // new.txt, so the first entry of the first non-empty list is chosen again.
    app.select_change(ChangeArea::Staged, 3);

    app.reload();

    EXPECT_EQ(app.selected_change(), (ChangeSelection{ChangeArea::Untracked, 0}));
}

TEST(AppReloadFailure, AFailedLoadChangesNothing) {
    GitClientApp app{OpenRepository{testing::make_temp_dir("not-a-repo").string()},
                     snapshot_with_history(history_window),
                     {}};
    app.select_commit(399);

    // Loading from a plain temp directory fails, yet no status message is set and the fake window
    // and the selection stay as they were.
    app.reload();

    EXPECT_EQ(app.snapshot().history.size(), history_window);
    EXPECT_EQ(app.selected_commit(), 399u);
    EXPECT_EQ(app.status_message(), std::nullopt);
}

TEST(AppReloadDemonstration, LeavesTheSnapshotAlone) {
    auto demo = demonstration();
    GitClientApp app(Demonstration{}, demo.snapshot, demo.diffs);
    app.stage_all();
    const RepoSnapshot moved = app.snapshot();
    ASSERT_NE(moved, demo.snapshot);

    // In demonstration mode reload does not restore the original snapshot, so the changes made by
    // stage_all remain.
    app.reload();

    EXPECT_EQ(app.snapshot(), moved);
}

class AppOpen : public ::testing::Test {
  protected:
    AppOpen() {
        repo.commit_file("dir/a.txt", "a\n", "first");
        repo.write("dir/a.txt", "changed\n");
        app.path_input().set_text("/somewhere");
        // The 700-wide layout is what makes the flap Narrow once a repository opens on the Changes
        // screen.
        app.layout({0, 0, 700, 600});
    }

    void open(const std::string& text) {
        app.path_input().set_text(text);
        app.open_repository_from_input();
    }

    TestRepo repo{"open"};
    GitClientApp app{NoRepository{}, RepoSnapshot{}, {}};
};

TEST_F(AppOpen, StartsInTheEmptyStateWithThePathInput) {
    EXPECT_EQ(app.repository_mode(), RepositoryMode{NoRepository{}});
    EXPECT_EQ(app.path_input().text(), "/somewhere");
}

TEST_F(AppOpen, TrimsThePathAndOpensTheRepository) {
    app.focus_input(FocusedInput::RepositoryPath);
    app.set_status_message("old failure");
    app.switch_screen(Screen::Branches);
    app.focus_input(FocusedInput::RepositoryPath);

    // Leading spaces and the trailing space and tab are trimmed before the path is used. Opening
    // also clears the old status, drops focus and returns from Branches to Changes.
    open("  " + repo.path().string() + " \t");

    EXPECT_EQ(app.repository_mode(), RepositoryMode{OpenRepository{repo.path().string()}});
    EXPECT_EQ(app.snapshot().unstaged.size(), 1u);
    EXPECT_EQ(app.selected_change(), (ChangeSelection{ChangeArea::Unstaged, 0}));
    EXPECT_EQ(app.status_message(), std::nullopt);
    EXPECT_EQ(app.focused_input(), FocusedInput::None);
    EXPECT_EQ(app.screen(), Screen::Changes);
    EXPECT_EQ(app.flap().layout, orvo_ui::nav_split::FlapLayout::Narrow);
}

TEST_F(AppOpen, ASubdirectoryOpensTheWorkingTreeRoot) {
    open((repo.path() / "dir").string());

    EXPECT_EQ(app.repository_mode(), RepositoryMode{OpenRepository{repo.path().string()}});
}

TEST_F(AppOpen, AFailureNamesTheTrimmedPathAndKeepsTheEmptyState) {
    const std::string nowhere = testing::make_temp_dir("nowhere").string();

    // The message names the path without its surrounding spaces.
    open(" " + nowhere + "  ");

    EXPECT_EQ(app.status_message(), "No git repository at " + nowhere);
    EXPECT_EQ(app.repository_mode(), RepositoryMode{NoRepository{}});
    EXPECT_EQ(app.snapshot(), RepoSnapshot{});
}

TEST_F(AppOpen, BlanksAloneDoNothing) {
    // Input of only whitespace trims to empty and is ignored without any message.
    open("   ");

    EXPECT_EQ(app.status_message(), std::nullopt);
    EXPECT_EQ(app.repository_mode(), RepositoryMode{NoRepository{}});
}

} // namespace
} // namespace git_client
