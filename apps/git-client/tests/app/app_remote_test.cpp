/*
 * Exercises remote operations (fetch, pull, push) that GitClientApp runs on a worker thread,
 * against a local clone and server from RemoteFixture. A HeldRemote gate can sit between the clone
 * and the server, so a job stays in flight until release() is called, after which the tests see
 * the gate's refusal. Results reach the app only when polled, by poll_remote, by update, or
 * through lifecycle_poll with a handle. The tests check what each path reports and when the app
 * stops being busy. Demonstration mode is checked separately: buttons simulate their effect on
 * branch counts, and the dispatcher path is refused.
 */
#include "app/app_fixture.hpp"
#include "app/held_remote.hpp"
#include "ops/remote_fixture.hpp"
#include "transport/transport_bridge.hpp"

#include <chrono>
#include <functional>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace git_client {
namespace {

using testing::open_app;
using testing::porcelain;
using testing::RemoteFixture;
using ::testing::StartsWith;

// Only a safety net against a hung worker; a healthy one answers in milliseconds.
constexpr std::chrono::seconds worker_bound(120);

// Polls the way the framework's updates do, until the job's result has been taken over.
void poll_until_idle(GitClientApp& app) {
    // The deadline only ends a hung wait, and the assertion below then fails the test instead of
    // looping forever.
    const auto deadline = std::chrono::steady_clock::now() + worker_bound;
    while (app.remote_busy() && std::chrono::steady_clock::now() < deadline) {
        app.poll_remote();
        std::this_thread::yield();
    }
    ASSERT_FALSE(app.remote_busy()) << "the worker sent nothing";
}

// Lifecycle polls until one reports more than "nothing new"; that report.
LifecycleReport poll_lifecycle_until_news(GitClientApp& app, const LifecycleHandle& handle) {
    const auto deadline = std::chrono::steady_clock::now() + worker_bound;
    while (std::chrono::steady_clock::now() < deadline) {
        // Reports in the NothingNew state are skipped, and the first other report is returned.
        if (auto report = app.lifecycle_poll(handle); report.state != LifecycleState::NothingNew)
            return report;
        std::this_thread::yield();
    }
    ADD_FAILURE() << "the worker sent nothing";
    // On timeout a default report is returned after recording the failure, so the caller's
    // comparison fails as well.
    return {};
}

class AppRemote : public ::testing::Test, public RemoteFixture {
  protected:
    AppRemote() {
        // Git needs a user name and email in the clone for operations that record commits.
        testing::install_texts();
        local.git({"config", "user.name", "App Tester"});
        local.git({"config", "user.email", "app.tester@example.test"});
    }

    // The local clone reaches its server only through the gate.
    void gate_origin() { local.git({"remote", "set-url", "origin", gate.url()}); }

    // Holds any connection made through its URL until release(). Only tests that call gate_origin
    // route traffic through it.
    testing::HeldRemote gate;
};

TEST_F(AppRemote, WhileAJobIsInFlightEveryEntryPointRefusesAndNavigationWorks) {
    local.write("a.txt", "changed\n");
    local.git({"branch", "other"});
    gate_origin();
    auto app = open_app(local);
    ASSERT_TRUE(app);
    app->layout({0, 0, 1280, 800});
    // Every input holds text, so a commit, branch creation or open that was not refused would have
    // something to act on.
    app->set_commit_message("message");
    app->set_branch_name("feature");
    app->path_input().set_text(server.path().string());
    // Captured so the snapshot can be shown unchanged after all the refused calls.
    const RepoSnapshot before = app->snapshot();

    // The fetch goes through the gate, which holds it, so the job stays busy until release further
    // down.
    ASSERT_TRUE(app->start_remote(RemoteKind::Fetch, std::nullopt, std::nullopt));
    EXPECT_TRUE(app->remote_busy());
    EXPECT_TRUE(app->needs_another_frame());

    // The status is cleared before each call, so the busy text seen afterwards must come from that
    // very call.
    const std::pair<const char*, std::function<void()>> refused[] = {
        {"toggle", [&] { app->toggle_file(ChangeArea::Unstaged, 0); }},
        {"stage all", [&] { app->stage_all(); }},
        {"unstage all", [&] { app->unstage_all(); }},
        {"discard file", [&] { app->discard_file(ChangeArea::Unstaged, 0); }},
        {"toggle hunk", [&] { app->toggle_hunk(0); }},
        {"discard hunk", [&] { app->discard_hunk(0); }},
        {"commit", [&] { app->commit_from_box(); }},
        {"create branch", [&] { app->create_branch_from_box(); }},
        {"check out", [&] { app->reference_action(reference_action::CheckOut{"other"}); }},
        {"open", [&] { app->open_repository_from_input(); }},
        {"remote button", [&] { app->press_remote_button(RemoteKind::Push); }},
    };
    for (const auto& [name, entry_point] : refused) {
        app->set_status_message(std::nullopt);
        entry_point();
        EXPECT_EQ(app->status_message(), testing::busy_text) << name;
    }
    // start_remote refuses directly, returning the busy text as its unexpected value.
    EXPECT_EQ(app->start_remote(RemoteKind::Pull, "origin", std::nullopt),
              std::unexpected(std::string(testing::busy_text)));
    // The worktree, the current branch, the snapshot and both input texts show that none of the
    // refused calls took effect.
    EXPECT_EQ(porcelain(local), " M a.txt\n");
    EXPECT_EQ(local.git({"branch", "--show-current"}), "main\n");
    EXPECT_EQ(app->snapshot(), before);
    EXPECT_EQ(app->commit_input().text(), "message");
    EXPECT_EQ(app->branch_input().text(), "feature");

    // Screen switches and selections are not refused while the job runs.
    app->switch_screen(Screen::History);
    app->select_commit(0);
    app->select_change(ChangeArea::Unstaged, 0);
    EXPECT_EQ(app->screen(), Screen::History);

    // After release the gate refuses, so the status carries the fetch prefix followed by that
    // refusal.
    gate.release();
    poll_until_idle(*app);
    EXPECT_THAT(app->status_message().value_or(""), StartsWith("git fetch origin: "));
}

TEST_F(AppRemote, StartingClearsTheStatusAndASuccessReloads) {
    const std::string published = publish("b.txt", "new\n");
    auto app = open_app(local);
    ASSERT_TRUE(app);
    // Starting a job clears this message at once, before any result arrives.
    app->set_status_message("old failure");

    ASSERT_TRUE(app->start_remote(RemoteKind::Pull, std::nullopt, std::nullopt));
    EXPECT_EQ(app->status_message(), std::nullopt);
    poll_until_idle(*app);

    EXPECT_EQ(app->status_message(), std::nullopt);
    // The published commit heads the history only if the successful pull reloaded the snapshot.
    EXPECT_EQ(app->snapshot().history.front().id, published);
}

TEST_F(AppRemote, AFailureIsShownWithItsWholeChainAndReloads) {
    gate_origin();
    auto app = open_app(local);
    ASSERT_TRUE(app);
    ASSERT_TRUE(app->start_remote(RemoteKind::Fetch, "origin", std::nullopt));
    // Written after the job starts, so the file appears in the snapshot only if the failure also
    // reloads.
    local.write("new.txt", "written while the job ran\n");

    gate.release();
    orvo_ui::PersistedDocument document;
    const auto deadline = std::chrono::steady_clock::now() + worker_bound;
    // update() with an empty document takes the job's result over, just as poll_remote does.
    while (app->remote_busy() && std::chrono::steady_clock::now() < deadline) {
        app->update(document);
        std::this_thread::yield();
    }

    EXPECT_EQ(app->status_message(),
              std::string("git fetch origin: ") + testing::held_remote_refusal);
    ASSERT_EQ(app->snapshot().untracked.size(), 1u);
    EXPECT_EQ(app->snapshot().untracked[0].path, "new.txt");
}

TEST_F(AppRemote, ARemoteButtonRunsTheWorkerAndShowsItsFailure) {
    // With no remote left, the push fails in the worker, and its own message is shown as it is.
    local.git({"remote", "remove", "origin"});
    auto app = open_app(local);
    ASSERT_TRUE(app);

    app->press_remote_button(RemoteKind::Push);
    poll_until_idle(*app);

    EXPECT_EQ(app->status_message(), "no remotes configured");
}

TEST_F(AppRemote, TheLifecyclePollReportsProgressOnceThenTheFailure) {
    gate_origin();
    auto app = open_app(local);
    ASSERT_TRUE(app);
    // LifecycleHandle{1} below differs from this handle and is expected to get only an empty
    // report.
    const LifecycleHandle handle{7, 7, 7};
    ASSERT_TRUE(app->start_remote(RemoteKind::Fetch, std::nullopt, handle));

    // Another handle gets an empty report. The owning handle gets the Progress report once, then
    // an empty report on its next poll.
    EXPECT_EQ(app->lifecycle_poll(LifecycleHandle{1}), LifecycleReport{});
    EXPECT_EQ(app->lifecycle_poll(handle),
              (LifecycleReport{LifecycleState::Progress, "git.remote", testing::running_text}));
    EXPECT_EQ(app->lifecycle_poll(handle), LifecycleReport{});

    gate.release();
    EXPECT_EQ(poll_lifecycle_until_news(*app, handle),
              (LifecycleReport{LifecycleState::Failed, "git.remote_failed",
                               std::string("git fetch origin: ") + testing::held_remote_refusal}));
    // Collecting the failure through the handle ends the busy state, and later polls are empty
    // again.
    EXPECT_FALSE(app->remote_busy());
    EXPECT_EQ(app->lifecycle_poll(handle), LifecycleReport{});
}

TEST_F(AppRemote, ALifecycleJobStaysBusyUntilItsOutcomeIsCollected) {
    gate_origin();
    auto app = open_app(local);
    ASSERT_TRUE(app);
    const LifecycleHandle handle{3};
    ASSERT_TRUE(app->start_remote(RemoteKind::Push, std::nullopt, handle));

    gate.release();
    const auto deadline = std::chrono::steady_clock::now() + worker_bound;
    // The loop ends as soon as poll_remote has put the outcome into the status.
    while (!app->status_message() && std::chrono::steady_clock::now() < deadline) {
        app->poll_remote();
        std::this_thread::yield();
    }
    ASSERT_EQ(app->status_message(),
              std::string("git push origin main: ") + testing::held_remote_refusal);
    // For a job started with a handle, poll_remote shows the outcome but leaves the app busy until
    // lifecycle_poll collects it.
    EXPECT_TRUE(app->remote_busy()) << "the lifecycle call has not collected the outcome yet";

    EXPECT_EQ(app->lifecycle_poll(handle).state, LifecycleState::Failed);
    EXPECT_FALSE(app->remote_busy());
}

TEST_F(AppRemote, ASuccessfulLifecycleJobCompletes) {
    const std::string published = publish("b.txt", "new\n");
    auto app = open_app(local);
    ASSERT_TRUE(app);
    const LifecycleHandle handle{9};
    ASSERT_TRUE(app->start_remote(RemoteKind::Pull, std::nullopt, handle));

    // Progress comes first unless the worker was quicker than the first poll.
    LifecycleReport report = poll_lifecycle_until_news(*app, handle);
    // A fast worker may skip Progress, so the first news is either Progress or already the final
    // report.
    if (report.state == LifecycleState::Progress)
        report = poll_lifecycle_until_news(*app, handle);

    // Completion carries an empty key and an empty message.
    EXPECT_EQ(report, (LifecycleReport{LifecycleState::Completed, "", ""}));
    EXPECT_FALSE(app->remote_busy());
    EXPECT_EQ(app->snapshot().history.front().id, published);
}

TEST(AppRemoteDemonstration, ButtonsAreSimulatedOnTheCurrentBranch) {
    RepoSnapshot snapshot;
    // main, the entry with true in its sixth field, is ahead 2 and behind 3. other is ahead 5 and
    // behind 5 and must stay as it is.
    snapshot.branches = {{"other", "1111111", "origin/other", 5, 5, false, false},
                         {"main", "2222222", "origin/main", 2, 3, true, false}};
    GitClientApp app(Demonstration{}, snapshot, {});

    app.press_remote_button(RemoteKind::Fetch);
    // A simulated fetch changes nothing in the snapshot.
    EXPECT_EQ(app.snapshot(), snapshot);

    app.press_remote_button(RemoteKind::Pull);
    // The pull clears behind from 3 to 0 and keeps ahead at 2, and the push below then clears
    // ahead from 2 to 0.
    EXPECT_EQ(app.snapshot().branches[1].behind, 0u);
    EXPECT_EQ(app.snapshot().branches[1].ahead, 2u);

    app.press_remote_button(RemoteKind::Push);
    EXPECT_EQ(app.snapshot().branches[1].ahead, 0u);
    EXPECT_EQ(app.snapshot().branches[0], snapshot.branches[0]);
    // The simulated presses leave the app not busy.
    EXPECT_FALSE(app.remote_busy());
}

TEST(AppRemoteDemonstration, TheDispatcherPathNeedsARepository) {
    GitClientApp app(Demonstration{}, RepoSnapshot{}, {});

    // In demonstration mode start_remote is refused with this message, and the app does not become
    // busy.
    EXPECT_EQ(app.start_remote(RemoteKind::Fetch, "origin", LifecycleHandle{1}),
              std::unexpected(std::string("remote operation requires a repository")));
    EXPECT_FALSE(app.remote_busy());
}

} // namespace
} // namespace git_client
