// Fetch, pull and push through the perform calls: refused by the plain call, pending through
// the lifecycle-aware one and followed by the host's poll; and the refusals while they run.
#include "actions/operation.hpp"
#include "app/app_fixture.hpp"
#include "app/held_remote.hpp"
#include "ops/remote_fixture.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace git_client {
namespace {

namespace actions = orvo_actions;
using actions::ActionOutcome;
using actions::Completed;
using actions::Failed;
using actions::LifecycleOutcome;
using actions::LifecyclePoll;
using actions::NothingNew;
using actions::OperationType;
using actions::Pending;
using testing::porcelain;

// Shorthands for the operation types; handle is the one lifecycle handle these tests start and
// poll.
constexpr OperationType repository = actions::repository_operation;
constexpr OperationType navigation = actions::navigation_operation;
// Any fixed pair works; polls with a different handle must get nothing.
constexpr actions::LifecycleHandle handle{4, 2};

// Only a safety net against a hung worker; a healthy one answers in milliseconds.
constexpr std::chrono::seconds worker_bound(120);

class DispatchRemote : public ::testing::Test, public testing::RemoteFixture {
  protected:
    // The texts are installed and the local clone gets an identity for any commit its git commands
    // make.
    DispatchRemote() {
        testing::install_texts();
        local.git({"config", "user.name", "App Tester"});
        local.git({"config", "user.email", "app.tester@example.test"});
    }

    // The local clone reaches its server only through the held remote.
    void hold_origin() { local.git({"remote", "set-url", "origin", held.url()}); }

    // Starts a request under the fixed handle with the operation type identifier.
    LifecycleOutcome perform_lifecycle(OperationType type, const std::string& json) {
        return app->perform_operation_lifecycle(handle, type, operation_type_id, json);
    }

    // The host's polls, each after an update as in the window's loop, until one has news.
    LifecyclePoll poll_until_news() {
        // Each poll follows an update, as the host's window loop does; the deadline only stops a
        // hung worker.
        orvo_ui::PersistedDocument document;
        const auto deadline = std::chrono::steady_clock::now() + worker_bound;
        while (std::chrono::steady_clock::now() < deadline) {
            app->update(document);
            if (auto poll = app->poll_operation(handle); !std::holds_alternative<NothingNew>(poll))
                return poll;
            std::this_thread::yield();
        }
        // Records the failure and returns NothingNew so the caller's comparison fails too.
        ADD_FAILURE() << "the worker sent nothing";
        return NothingNew{};
    }

    // The completion or failure, after the one progress report that comes first unless the
    // worker was quicker than the first poll.
    LifecyclePoll poll_until_end() {
        // At most one progress report comes before the end; a second one fails the expectation.
        LifecyclePoll poll = poll_until_news();
        if (std::holds_alternative<actions::Progress>(poll))
            poll = poll_until_news();
        EXPECT_FALSE(std::holds_alternative<actions::Progress>(poll)) << "progress came twice";
        return poll;
    }

    testing::HeldRemote held;
    std::unique_ptr<GitClientApp> app;
};

// The plain call refuses fetch, pull and push alike and never leaves a remote operation running.
TEST_F(DispatchRemote, ThePlainCallNeverStartsARemoteOperation) {
    app = testing::open_app(local);
    for (const std::string json :
         {R"({"Fetch":{"remote":"origin"}})", R"({"Pull":{"remote":"origin"}})",
          R"({"Push":{"remote":"origin"}})"}) {
        EXPECT_EQ(
            app->perform_operation(repository, operation_type_id, json),
            ActionOutcome(Failed{"remote operations require lifecycle-aware action dispatch"}))
            << json;
        EXPECT_FALSE(app->remote_busy()) << json;
    }
}

// A pending fetch clears the earlier status message, reports progress once on its own handle,
// stays silent while held, then reports its failure once after release.
TEST_F(DispatchRemote, APendingFetchReportsProgressOnceThenItsFailureOnce) {
    hold_origin();
    app = testing::open_app(local);
    app->set_status_message("earlier failure");

    EXPECT_EQ(perform_lifecycle(repository, R"({"Fetch":{"remote":"origin"}})"),
              LifecycleOutcome(Pending{}));
    EXPECT_TRUE(app->remote_busy());
    EXPECT_EQ(app->status_message(), std::nullopt);

    // A different handle sees nothing even while a report is waiting for this one.
    EXPECT_EQ(app->poll_operation({9}), LifecyclePoll(NothingNew{})) << "another action's handle";
    EXPECT_EQ(app->poll_operation(handle),
              LifecyclePoll(actions::Progress{"git.remote", testing::running_text}));
    EXPECT_EQ(app->poll_operation(handle), LifecyclePoll(NothingNew{}));

    held.release();
    EXPECT_EQ(poll_until_news(), LifecyclePoll(actions::LifecycleFailed{
                                     "git.remote_failed", std::string("git fetch origin: ") +
                                                              testing::held_remote_refusal}));
    EXPECT_FALSE(app->remote_busy());
    EXPECT_EQ(app->poll_operation(handle), LifecyclePoll(NothingNew{}));
}

// A pull completes once, and the reloaded history starts with the published commit.
TEST_F(DispatchRemote, APendingPullCompletesOnceAndReloads) {
    const std::string published = publish("b.txt", "new\n");
    app = testing::open_app(local);

    ASSERT_EQ(perform_lifecycle(repository, R"({"Pull":{"remote":"origin"}})"),
              LifecycleOutcome(Pending{}));
    EXPECT_EQ(poll_until_end(), LifecyclePoll(Completed{}));
    EXPECT_FALSE(app->remote_busy());
    EXPECT_EQ(app->snapshot().history.front().id, published);
    EXPECT_EQ(app->poll_operation(handle), LifecyclePoll(NothingNew{}));
}

// The remote name is not checked at dispatch: each request is pending first and the worker reports
// the unknown name, even an empty one.
TEST_F(DispatchRemote, TheWorkerIsAskedForTheRemoteTheRequestNames) {
    app = testing::open_app(local);
    const std::pair<const char*, const char*> cases[] = {
        {R"({"Push":{"remote":"upstream"}})", "no remote named upstream"},
        {R"({"Fetch":{"remote":""}})", "no remote named "},
    };
    for (const auto& [json, failure] : cases) {
        ASSERT_EQ(perform_lifecycle(repository, json), LifecycleOutcome(Pending{})) << json;
        EXPECT_EQ(poll_until_end(),
                  LifecyclePoll(actions::LifecycleFailed{"git.remote_failed", failure}))
            << json;
    }
}

// The lifecycle call gives the same results as the plain call for anything but a remote request,
// and a non-remote request completes at once.
TEST_F(DispatchRemote, TheLifecycleCallDispatchesEverythingElse) {
    local.write("a.txt", "changed\n");
    app = testing::open_app(local);

    EXPECT_EQ(app->perform_operation_lifecycle(handle, repository, "git_client.action",
                                               R"({"SetWrapLines":{"on":true}})"),
              LifecycleOutcome(actions::NotHandled{}));
    const auto decoded = decode_operation("{");
    ASSERT_FALSE(decoded);
    EXPECT_EQ(perform_lifecycle(repository, "{"), LifecycleOutcome(Failed{decoded.error().text()}));
    EXPECT_EQ(perform_lifecycle(navigation, R"({"Fetch":{"remote":"origin"}})"),
              LifecycleOutcome(Failed{"operation kind does not match Git operation"}));
    EXPECT_FALSE(app->remote_busy());

    EXPECT_EQ(perform_lifecycle(repository, R"("StageAll")"), LifecycleOutcome(Completed{}));
    EXPECT_EQ(porcelain(local), "M  a.txt\n");
}

// While a fetch is held, every repository request is refused with the busy text and shown, even
// undecodable JSON; navigation still runs.
TEST_F(DispatchRemote, WhileARemoteOperationRunsRepositoryRequestsAreRefused) {
    local.write("a.txt", "changed\n");
    hold_origin();
    app = testing::open_app(local);
    ASSERT_EQ(perform_lifecycle(repository, R"({"Fetch":{"remote":"origin"}})"),
              LifecycleOutcome(Pending{}));

    const Failed busy{testing::busy_text};
    for (const std::string json :
         {R"("StageAll")", R"({"StageFile":{"path":"a.txt"}})", R"({"Commit":{"message":"m"}})",
          R"("ShowChanges")", "{", R"({"Push":{"remote":"origin"}})"}) {
        // Cleared each time so the check sees the message set by this request alone.
        app->set_status_message(std::nullopt);
        EXPECT_EQ(app->perform_operation(repository, operation_type_id, json), ActionOutcome(busy))
            << json;
        EXPECT_EQ(app->status_message(), testing::busy_text) << json;
    }
    EXPECT_EQ(perform_lifecycle(repository, R"({"Pull":{"remote":"origin"}})"),
              LifecycleOutcome(busy));
    EXPECT_EQ(porcelain(local), " M a.txt\n");

    app->set_status_message(std::nullopt);
    EXPECT_EQ(app->perform_operation(navigation, operation_type_id, R"("ShowHistory")"),
              ActionOutcome(Completed{}));
    EXPECT_EQ(app->screen(), Screen::History);
    EXPECT_EQ(app->perform_operation(navigation, operation_type_id,
                                     R"({"OpenChange":{"area":"unstaged","path":"a.txt"}})"),
              ActionOutcome(Completed{}));
    EXPECT_EQ(app->selected_change(), (ChangeSelection{ChangeArea::Unstaged, 0}));
    EXPECT_EQ(app->status_message(), std::nullopt);

    // Once the held fetch has ended in failure, repository requests run again.
    held.release();
    EXPECT_TRUE(std::holds_alternative<actions::LifecycleFailed>(poll_until_end()));
    EXPECT_EQ(app->perform_operation(repository, operation_type_id, R"("StageAll")"),
              ActionOutcome(Completed{}));
}

} // namespace
} // namespace git_client
