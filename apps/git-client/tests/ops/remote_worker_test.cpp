/*
 * Tests running remote operations off the calling thread and the RemoteJob that turns a worker's
 * single result into lifecycle reports. The RemoteWorkerThread tests start real fetches and pulls
 * against the fixture's repositories; each worker delivers one message through poll and then
 * std::nullopt. The RemoteJob tests build the worker from a std::promise's future, so the test
 * decides when a result arrives or whether the sender disappears without one. A job is driven
 * receive-then-report; with a lifecycle handle it counts as finished only after the report
 * carrying the outcome has been taken.
 */
#include "ops/remote_fixture.hpp"
#include "ops/remote_worker.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <new>

namespace git_client {
namespace {

using testing::RemoteFixture;
using ::testing::StartsWith;

// Only a safety net against a hung worker; a healthy one answers in milliseconds.
constexpr std::chrono::seconds worker_bound(120);

// A timed-out wait is recorded as a failure but the poll still runs, so the test also compares
// what poll returned.
std::optional<WorkerMessage> wait_and_poll(RemoteWorker& worker) {
    EXPECT_TRUE(worker.wait_for(worker_bound));
    return worker.poll();
}

class RemoteWorkerThread : public ::testing::Test, public RemoteFixture {};

TEST_F(RemoteWorkerThread, SendsOneSuccessForAFetch) {
    const std::string published = publish("b.txt", "new\n");
    auto worker = start_remote_worker(local.path().string(), {RemoteKind::Fetch, std::nullopt});
    ASSERT_TRUE(worker) << worker.error().full_text();

    EXPECT_EQ(wait_and_poll(*worker), WorkerMessage(RemoteResult()));
    // A worker sends exactly one message; a second poll finds nothing.
    EXPECT_EQ(worker->poll(), std::nullopt);
    EXPECT_EQ(rev(local, "refs/remotes/origin/main"), published);
}

TEST_F(RemoteWorkerThread, SendsTheWholeChainOfAFailure) {
    // Pointing origin at a path that does not exist makes the fetch step of the pull fail.
    local.git({"remote", "set-url", "origin", "/nonexistent/server.git"});
    auto worker = start_remote_worker(local.path().string(), {RemoteKind::Pull, "origin"});
    ASSERT_TRUE(worker) << worker.error().full_text();

    const auto message = wait_and_poll(*worker);

    ASSERT_TRUE(message && std::holds_alternative<RemoteResult>(*message));
    const RemoteResult& result = std::get<RemoteResult>(*message);
    ASSERT_FALSE(result);
    // The pull's failure text begins with the failing fetch command, so the whole chain of the
    // error reaches the caller.
    EXPECT_THAT(result.error(), StartsWith("git fetch origin: "));
}

// An exception leaving the thread would end the process; the worker ends without a result.
TEST_F(RemoteWorkerThread, AWorkerWhoseBodyThrowsIsReportedAsStopped) {
    // The third argument replaces the worker's body; a throwing body yields WorkerStopped rather
    // than a RemoteResult.
    auto worker = start_remote_worker(
        local.path().string(), {RemoteKind::Fetch, std::nullopt},
        [](const std::string&, const RemoteRequest&) -> RemoteResult { throw std::bad_alloc(); });
    ASSERT_TRUE(worker) << worker.error().full_text();

    EXPECT_EQ(wait_and_poll(*worker), WorkerMessage(WorkerStopped{}));
    EXPECT_EQ(worker->poll(), std::nullopt);
}

// The first text is the progress text; the second becomes the failure text when the sender
// vanishes without a result.
const RemoteJobTexts texts{"running", "worker stopped"};
const LifecycleHandle handle{1, 2, 3};

// The three ways the sending side can end: a value, an error value, or destruction with no value.
enum class Ending { Success, Failure, Vanish };

// received is what receive must return once the sender has ended; final_report is what the next
// lifecycle_report must return.
struct LifecycleCase {
    Ending ending;
    RemoteResult received;
    LifecycleReport final_report;
};

class RemoteJobLifecycle : public ::testing::TestWithParam<LifecycleCase> {};

// The job is driven the way its owner drives it: receive first, then ask for the report.
TEST_P(RemoteJobLifecycle, ReportsProgressOnceThenTheOutcomeOnce) {
    const LifecycleCase& c = GetParam();
    // Held in an optional so that reset() can destroy the promise unfulfilled, which breaks the
    // future the worker reads.
    std::optional<std::promise<RemoteResult>> sender(std::in_place);
    RemoteJob job(RemoteWorker(sender->get_future()), handle, texts);
    EXPECT_TRUE(job.carries(handle));
    EXPECT_FALSE(job.carries(LifecycleHandle{9}));

    // Before any result, the first report is a single Progress with the running text and later
    // reports are empty.
    EXPECT_EQ(job.receive(), std::nullopt);
    EXPECT_EQ(job.lifecycle_report(),
              (LifecycleReport{LifecycleState::Progress, "git.remote", "running"}));
    EXPECT_EQ(job.receive(), std::nullopt);
    EXPECT_EQ(job.lifecycle_report(), LifecycleReport{});
    EXPECT_FALSE(job.finished());

    switch (c.ending) {
    case Ending::Success:
        sender->set_value({});
        break;
    case Ending::Failure:
        sender->set_value(std::unexpected("git fetch origin: boom"));
        break;
    case Ending::Vanish:
        sender.reset();
        break;
    }

    // The result is handed out once; the next receive is empty again.
    EXPECT_EQ(job.receive(), c.received);
    EXPECT_EQ(job.receive(), std::nullopt);
    EXPECT_FALSE(job.finished()) << "the lifecycle call has not collected the result yet";
    EXPECT_EQ(job.lifecycle_report(), c.final_report);
    EXPECT_TRUE(job.finished());
    EXPECT_EQ(job.lifecycle_report(), LifecycleReport{});
}

// A vanished sender is reported as a failure carrying texts' "worker stopped" text, under the same
// failure id as a real error.
INSTANTIATE_TEST_SUITE_P(
    Endings, RemoteJobLifecycle,
    ::testing::Values(
        LifecycleCase{Ending::Success, RemoteResult(), {LifecycleState::Completed, "", ""}},
        LifecycleCase{Ending::Failure,
                      std::unexpected("git fetch origin: boom"),
                      {LifecycleState::Failed, "git.remote_failed", "git fetch origin: boom"}},
        LifecycleCase{Ending::Vanish,
                      std::unexpected("worker stopped"),
                      {LifecycleState::Failed, "git.remote_failed", "worker stopped"}}));

// With no lifecycle handle there is no outcome report to wait for, so finished turns true as soon
// as receive has returned the result.
TEST(RemoteJob, WithoutALifecycleCallItIsFinishedOnReceipt) {
    std::promise<RemoteResult> sender;
    RemoteJob job(RemoteWorker(sender.get_future()), std::nullopt, texts);
    EXPECT_FALSE(job.carries(handle));

    EXPECT_EQ(job.receive(), std::nullopt);
    EXPECT_FALSE(job.finished());
    sender.set_value(std::unexpected("no remotes configured"));

    EXPECT_EQ(job.receive(), RemoteResult(std::unexpected("no remotes configured")));
    EXPECT_TRUE(job.finished());
}

} // namespace
} // namespace git_client
