// The window follows changes made outside it: real edits and `git` commands against a running
// application object, whose snapshot must come to match what `git` reports without a press.
#include "app/app_fixture.hpp"
#include "orvo_ui/persistence/persisted_document.hpp"
#include "repo/demonstration.hpp"
#include "support/text_parts.hpp"
#include "ui/frame/frame_parts.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <set>

namespace git_client {
namespace {

using namespace std::chrono_literals;
using testing::FrameRequests;
using testing::nonempty_parts;
using testing::TestRepo;

// What git reports of the working tree and the references, in the application's terms. Asked
// without refreshing the index, which would be a change of its own for the watcher to follow.
struct RepositoryView {
    // Sets make the comparison ignore the order in which either side lists paths and branches;
    // branches hold local short names only.
    std::set<std::string> staged, unstaged, untracked, branches;
    std::string head;
    size_t stashes = 0;
    bool operator==(const RepositoryView&) const = default;
};

// Each -z porcelain record is two status letters, a space and the path, so substr(3) is the path;
// the first letter is the index side and the second the working tree's, and a path can land in
// both sets.
RepositoryView git_view(const TestRepo& repo) {
    RepositoryView view;
    for (const std::string& line :
         nonempty_parts(repo.git({"--no-optional-locks", "status", "--porcelain", "-z",
                                  "--untracked-files=all"}),
                        '\0')) {
        const std::string path = line.substr(3);
        if (line.starts_with("??")) {
            view.untracked.insert(path);
            continue;
        }
        if (line[0] != ' ')
            view.staged.insert(path);
        if (line[1] != ' ')
            view.unstaged.insert(path);
    }
    for (const std::string& name :
         nonempty_parts(repo.git({"for-each-ref", "refs/heads", "--format=%(refname:short)"})))
        view.branches.insert(name);
    // `branch --show-current` prints nothing on a detached HEAD, and then at(0) throws
    // std::out_of_range, so these tests need a branch checked out.
    view.head = nonempty_parts(repo.git({"branch", "--show-current"})).at(0);
    // `stash list` prints one line per stash entry, so the count of lines is the count of stashes.
    view.stashes = nonempty_parts(repo.git({"stash", "list"})).size();
    return view;
}

// Builds the same view from the app's snapshot; remote branches are skipped because the git side
// lists refs/heads only.
RepositoryView app_view(const GitClientApp& app) {
    RepositoryView view;
    const RepoSnapshot& snapshot = app.snapshot();
    for (const auto& [list, into] :
         {std::pair{&snapshot.staged, &view.staged}, std::pair{&snapshot.unstaged, &view.unstaged},
          std::pair{&snapshot.untracked, &view.untracked}})
        for (const ChangeEntry& entry : *list)
            into->insert(entry.path);
    for (const BranchEntry& branch : snapshot.branches)
        if (!branch.is_remote)
            view.branches.insert(branch.name);
    view.head = snapshot.head;
    view.stashes = snapshot.stashes.size();
    return view;
}

// Short enough to keep the tests quick, long enough to gather one command's writes.
constexpr WatchSettings quick_watch{.quiet = 40ms, .longest_wait = 400ms};

// Three commits of a.txt, b.txt and c.txt, with an app opened on them before any watching starts;
// tests that change the tree before going live call reload() so the app starts from that state.
class AppLive : public ::testing::Test {
  protected:
    AppLive() {
        repo.commit_file("a.txt", "one\ntwo\nthree\n", "first");
        repo.commit_file("b.txt", "alpha\nbeta\n", "second");
        repo.commit_file("c.txt", "c\n", "third");
        app = testing::open_app(repo);
    }

    // Follows the repository from now on, once the watches are set up (off the UI thread) and
    // what changed meanwhile is loaded; the loads are counted from there.
    void go_live(WatchSettings watch = quick_watch) {
        // Counts each load and, separately, each whole load, then blocks after reading while
        // hold_loads is set, so its result comes in only once the test releases load_gate.
        app->start_live({.request_frame = [this] { frames.request(); },
                         .watch = watch,
                         .load =
                             [this](const std::string& path, const LoadOptions& options) {
                                 ++loads_begun;
                                 if (!options.changes_only)
                                     ++whole_loads;
                                 auto loaded = load(path, options);
                                 if (hold_loads) {
                                     held_load_began = true;
                                     // The guard locks and at once unlocks, so it waits only for
                                     // as long as the test holds the gate.
                                     const std::lock_guard wait(load_gate);
                                 }
                                 ++loads_ended;
                                 return loaded;
                             }});
        // Starting live performs one load of its own; waiting for it to end before zeroing the
        // counters keeps it out of every test's counts.
        ASSERT_TRUE(follow_until([&] { return app->watching() && loads_ended == 1; }));
        // One more update takes in that first load's result even if it ended after the last update
        // inside follow_until.
        app->update(document);
        loads_begun = 0;
        loads_ended = 0;
        whole_loads = 0;
    }

    // Runs the window's updates as the frames asked for come, until `done` holds; false when it
    // does not within a bound far above any quiet period and load.
    template <typename Done> bool follow_until(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            // The count is read before updating, so a frame requested during the update or the
            // check still ends the wait below at once.
            const uint64_t seen = frames.count();
            app->update(document);
            if (done())
                return true;
            // Waits at most 100ms for a frame request after `seen`, so the loop keeps polling even
            // when none comes.
            frames.wait_after(seen, 100ms);
        }
        return false;
    }

    bool follows_git() {
        return follow_until([&] { return app_view(*app) == git_view(repo); });
    }

    TestRepo repo = testing::repo_with_identity("live");
    std::unique_ptr<GitClientApp> app;
    orvo_ui::PersistedDocument document;
    FrameRequests frames;
    // Written by the load callback and read by the test's thread, hence atomic.
    std::atomic<int> loads_begun = 0;
    std::atomic<int> loads_ended = 0;
    std::atomic<int> whole_loads = 0; // not of the changes only
    // While set, a load waits for the gate after reading, so that it finishes after what the
    // test does next.
    std::atomic<bool> hold_loads = false;
    std::atomic<bool> held_load_began = false;
    std::mutex load_gate;
};

TEST_F(AppLive, FollowsEditsAndGitCommandsMadeOutside) {
    go_live();
    ASSERT_TRUE(app->watching_working_tree());
    // The steps build on each other: the commit takes the staged a.txt, the stash clears the tree
    // before switching back, and the pop restores the removal and the untracked file.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"an edit", [&] { repo.write("a.txt", "one\nTWO\nthree\n"); }},
        {"a file in new directories", [&] { repo.write("new/deeper/n.txt", "n\n"); }},
        {"git add",
         [&] {
             repo.git({"add", "a.txt"});
         }},
        {"a removal", [&] { repo.remove("c.txt"); }},
        {"git commit",
         [&] {
             repo.git({"commit", "-m", "outside"});
         }},
        {"git switch -c",
         [&] {
             repo.git({"switch", "-c", "feature/x"});
         }},
        {"git stash -u",
         [&] {
             repo.git({"stash", "-u"});
         }},
        {"git switch back",
         [&] {
             repo.git({"switch", "main"});
         }},
        {"git branch -D",
         [&] {
             repo.git({"branch", "-D", "feature/x"});
         }},
        {"git stash pop",
         [&] {
             repo.git({"stash", "pop"});
         }},
    };
    for (const auto& [name, step] : steps) {
        step();
        EXPECT_TRUE(follows_git()) << "after " << name;
    }
    // Checked apart because RepositoryView holds no commits: the newest history entry must become
    // the commit made outside.
    EXPECT_TRUE(follow_until([&] { return app->snapshot().history.at(0).id == repo.head_id(); }));
}

// The tree is changed and reloaded before going live, so nothing is pending; stage_all's own
// reload is then expected to leave no load for the watcher to begin.
TEST_F(AppLive, TheClientsOwnOperationIsLoadedOnce) {
    repo.write("a.txt", "changed\n");
    repo.write("d.txt", "new\n");
    app->reload();
    go_live();

    app->stage_all();
    app->update(document);

    // The operation's own reload read every change the watcher had seen.
    EXPECT_EQ(loads_begun, 0);
    EXPECT_EQ(app_view(*app), git_view(repo));
    // A write from outside afterwards still starts exactly one load.
    repo.write("b.txt", "outside\n");
    EXPECT_TRUE(follows_git());
    EXPECT_EQ(loads_begun, 1);
}

TEST_F(AppLive, ReadsTheHistoryAndReferencesAgainOnlyWhenGitsOwnFilesMoved) {
    go_live();
    struct Step {
        std::string name;
        std::function<void()> act;
        bool whole;
    };
    const std::vector<Step> steps = {
        {"an edit", [&] { repo.write("a.txt", "edited\n"); }, false},
        {"git add",
         [&] {
             repo.git({"add", "a.txt"});
         },
         false},
        {"git commit",
         [&] {
             repo.git({"commit", "-m", "outside"});
         },
         true},
        {"a new file", [&] { repo.write("n.txt", "n\n"); }, false},
        {"git branch",
         [&] {
             repo.git({"branch", "spare"});
         },
         true},
        {"git stash -u",
         [&] {
             repo.git({"stash", "-u"});
         },
         true},
    };
    for (const Step& step : steps) {
        // Counts taken before the step, so each step is judged only by the loads it caused.
        const int loads = loads_ended;
        const int whole = whole_loads;
        step.act();
        EXPECT_TRUE(follows_git()) << "after " << step.name;
        // Waits for a load to end even when follows_git already held, so whole_loads is read after
        // the step's own load.
        ASSERT_TRUE(follow_until([&] { return loads_ended > loads; })) << step.name;
        EXPECT_EQ(whole_loads > whole, step.whole) << step.name;
        std::vector<std::string> shown;
        for (const CommitSummary& commit : app->snapshot().history)
            shown.push_back(commit.id);
        EXPECT_EQ(shown, nonempty_parts(repo.git({"log", "--date-order", "--format=%H", "HEAD",
                                                  "--branches", "--remotes"}),
                                        '\n'))
            << step.name;
    }
}

// A load held after reading the outside edit finishes after stage_all; if its older result were
// applied, a.txt would show unstaged again instead of staged.
TEST_F(AppLive, ALoadBegunBeforeTheClientsOwnOperationIsDropped) {
    go_live();
    // The gate is locked before hold_loads is set, so the next load cannot pass it until released.
    std::unique_lock held(load_gate);
    hold_loads = true;
    repo.write("a.txt", "changed outside\n");
    ASSERT_TRUE(follow_until([&] { return held_load_began.load(); }));

    app->stage_all();
    held.unlock();
    // Only the held load goes through the counting callback here, since stage_all's reload is
    // expected to begin none, so one ended load means it has finished.
    ASSERT_TRUE(follow_until([&] { return loads_ended == 1; }));
    app->update(document);

    EXPECT_EQ(app->snapshot().staged.size(), 1u);
    EXPECT_TRUE(app->snapshot().unstaged.empty());
}

TEST_F(AppLive, ALongLoadSaysSoInTheStatusLineWhileTheWindowStaysUsable) {
    go_live();
    const orvo_ui::Theme theme = orvo_ui::Theme::light();
    std::unique_lock held(load_gate);
    hold_loads = true;
    repo.write("a.txt", "changed outside\n");

    ASSERT_TRUE(follow_until([&] { return app->refreshing(); }));
    // "0 pending changes" because the held load has not yet delivered the edit, while the line
    // says a refresh is under way.
    EXPECT_EQ(ui::status_line(*app, theme).text, "0 pending changes · Refreshing…");
    app->switch_screen(Screen::History);
    app->select_commit(2);
    EXPECT_EQ(app->selected_commit(), 2u);

    held.unlock();
    ASSERT_TRUE(follow_until([&] { return !app->snapshot().unstaged.empty(); }));
    EXPECT_FALSE(app->refreshing());
    EXPECT_EQ(ui::status_line(*app, theme).text, "1 pending change");
}

// Unstaged entries are listed a.txt then b.txt, so row 1 selects b.txt; a new untracked
// 0-first.txt and a re-edit of a.txt must not move the selection or its scroll.
TEST_F(AppLive, KeepsTheSelectedChangeAndItsDiffScroll) {
    repo.write("a.txt", "one\nTWO\nthree\n");
    repo.write("b.txt", "alpha\nBETA\n");
    app->reload();
    go_live();
    app->select_change(ChangeArea::Unstaged, 1);
    app->scroll().diff = 120;

    repo.write("0-first.txt", "sorts before the others\n");
    repo.write("a.txt", "one\nTWO\nTHREE\n");
    ASSERT_TRUE(follows_git());

    ASSERT_NE(app->selected_entry(), nullptr);
    EXPECT_EQ(app->selected_entry()->path, "b.txt");
    EXPECT_EQ(app->selected_entry()->area, ChangeArea::Unstaged);
    EXPECT_EQ(app->scroll().diff, 120);

    // Staged elsewhere, the file is no longer listed on its side: the neighbour takes over.
    repo.git({"add", "b.txt"});
    ASSERT_TRUE(follows_git());
    // Once b.txt is staged it leaves the unstaged list, so the selection falls to a.txt and its
    // diff scroll starts again at 0.
    EXPECT_EQ(app->selected_entry()->path, "a.txt");
    EXPECT_EQ(app->scroll().diff, 0);
}

TEST_F(AppLive, KeepsTheSelectedCommitAndItsOpenFile) {
    go_live();
    app->select_commit(1);
    const std::string selected = app->snapshot().history[1].id;
    ASSERT_TRUE(app->settle_commit_reader(10s));
    app->open_commit_file(0);
    app->scroll().commit_diff = 30;

    repo.commit_file("d.txt", "d\n", "made outside");
    // Three commits plus the one made outside; the new commit shifts rows, so the selected row
    // must follow the commit's id rather than keep its index.
    ASSERT_TRUE(follow_until([&] { return app->snapshot().history.size() == 4; }));

    EXPECT_EQ(app->snapshot().history[app->selected_commit()].id, selected);
    EXPECT_TRUE(app->commit_diff_open());
    EXPECT_EQ(app->commit_file(), std::optional<size_t>(0));
    EXPECT_EQ(app->scroll().commit_diff, 30);
}

TEST_F(AppLive, AConfirmationStaysArmedOnlyWhileItsTargetIsUnchanged) {
    repo.write("a.txt", "one\nTWO\nthree\n");
    repo.write("b.txt", "alpha\nBETA\n");
    repo.git({"branch", "spare"});
    app->reload();
    go_live();
    const auto select = [&](const std::string& path) {
        const auto& list = app->snapshot().unstaged;
        const auto found = std::ranges::find(list, path, &ChangeEntry::path);
        ASSERT_NE(found, list.end());
        app->select_change(ChangeArea::Unstaged, static_cast<size_t>(found - list.begin()));
    };
    // An edit whose new line the file's unstaged diff then shows as added.
    const auto outside_edit_follows = [&](const std::string& path, const std::string& text,
                                          const std::string& added) {
        repo.write(path, text);
        ASSERT_TRUE(follow_until([&] {
            // Looks the file up by its path with false, the key the test uses for its unstaged
            // diff, and waits until the new text appears there as an added line.
            const auto found = app->diffs().find({path, false});
            return found != app->diffs().end() &&
                   std::ranges::any_of(found->second.lines, [&](const DiffLine& line) {
                       return line.kind == DiffLineKind::Added && line.text == added;
                   });
        }));
    };

    select("b.txt");
    app->arm_discard_file();
    outside_edit_follows("a.txt", "ONE\nTWO\nthree\n", "ONE");
    EXPECT_TRUE(app->discard_file_armed()) << "another file changed";
    outside_edit_follows("b.txt", "ALPHA\nBETA\n", "ALPHA");
    EXPECT_FALSE(app->discard_file_armed()) << "its own changes changed";

    select("a.txt");
    app->arm_discard_hunk(0);
    outside_edit_follows("b.txt", "alpha\nBETA!\n", "BETA!");
    EXPECT_TRUE(app->discard_hunk_armed(0));
    outside_edit_follows("a.txt", "ONE!\nTWO\nthree\n", "ONE!");
    EXPECT_FALSE(app->discard_hunk_armed(0));

    app->arm_delete_branch("spare");
    // Moving spare to another commit changes the branch the confirmation was armed for, so it must
    // disarm.
    repo.git({"branch", "-f", "spare", "HEAD~1"});
    ASSERT_TRUE(follow_until([&] { return !app->delete_branch_armed("spare"); }));
}

TEST_F(AppLive, AnUnwatchedWorkingTreeIsCheckedWhenTheWindowComesBack) {
    // With max_directories 0 the working tree is not watched, so the edit is found only by the
    // check the window's activation starts.
    go_live({.quiet = 40ms, .longest_wait = 400ms, .max_directories = 0});
    ASSERT_FALSE(app->watching_working_tree());

    repo.write("a.txt", "edited while the window was behind another\n");
    app->window_activated();

    EXPECT_TRUE(follows_git());
}

// Watching already covers the tree and git's files have not moved, so activation must begin no
// load.
TEST_F(AppLive, AWatchedRepositoryIsNotLoadedAgainOnActivationWhenGitsFilesStood) {
    go_live();
    app->window_activated();
    EXPECT_EQ(loads_begun, 0);
}

// The watcher must follow the repository opened from the path input, not the one it started on.
TEST_F(AppLive, FollowsARepositoryOpenedLater) {
    TestRepo other = testing::repo_with_identity("live-other");
    other.commit_file("o.txt", "o\n", "other");
    go_live();

    app->path_input().set_text(other.path().string());
    app->open_repository_from_input();
    other.write("o.txt", "edited\n");

    EXPECT_TRUE(follow_until([&] { return app_view(*app) == git_view(other); }));
}

// A load that wrote to the repository (a refreshed index) would be seen as a change and load
// again, for ever.
TEST(AppLiveLoad, ReadingTheRepositoryIsNoChange) {
    TestRepo repo = testing::repo_with_identity("live-read");
    repo.commit_file("a.txt", "a\n", "first");
    repo.commit_file("b.txt", "b\n", "second");
    repo.write("a.txt", "edited\n");
    repo.write("new.txt", "new\n");
    // Same text, newer stamps: the index's record of b.txt is stale until someone refreshes it.
    std::filesystem::last_write_time(repo.path() / "b.txt",
                                     std::filesystem::file_time_type::clock::now() + 1h);
    auto watcher = RepositoryWatcher::start(
        repo.path().string(), [] {}, quick_watch);
    ASSERT_TRUE(watcher);
    // catch_up returns a count from the watcher; the same count after two loads shows that loading
    // wrote nothing the watcher sees.
    const uint64_t before = (*watcher)->catch_up();

    for (int load_number = 0; load_number < 2; ++load_number)
        ASSERT_TRUE(load(repo.path().string()));

    EXPECT_EQ((*watcher)->catch_up(), before);
}

// A demonstration app has no repository path, so starting live and activating the window set up no
// watch and start no refresh.
TEST(AppLiveDemonstration, HasNothingToWatch) {
    auto demo = demonstration();
    GitClientApp app(Demonstration{}, demo.snapshot, demo.diffs);
    app.start_live({.request_frame = [] {}, .watch = quick_watch, .load = {}});
    app.window_activated();
    EXPECT_FALSE(app.watching_working_tree());
    EXPECT_FALSE(app.refreshing());
}

} // namespace
} // namespace git_client
