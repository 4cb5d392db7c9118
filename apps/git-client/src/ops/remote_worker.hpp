// The remote worker: one background thread per fetch, pull or push, and the UI side's record of
// it. The worker sends exactly one result; the UI thread collects it without ever waiting.
#pragma once

#include "core/error.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <variant>

namespace git_client {

enum class RemoteKind { Fetch = 0, Pull = 1, Push = 2 };

struct RemoteRequest {
    RemoteKind kind = RemoteKind::Fetch;
    // Absent: the remote is chosen automatically.
    std::optional<std::string> remote;
};

// What the worker sends: success, or the failure's whole chain of descriptions joined by ": ".
using RemoteResult = std::expected<void, std::string>;

// The worker ended without sending its result.
struct WorkerStopped {
    bool operator==(const WorkerStopped&) const = default;
};

using WorkerMessage = std::variant<RemoteResult, WorkerStopped>;

// Runs the request on the calling thread: the worker thread's body.
[[nodiscard]] RemoteResult run_remote_request(const std::string& repo_path,
                                              const RemoteRequest& request);

// The receiving end of one worker's result.
class RemoteWorker {
  public:
    explicit RemoteWorker(std::future<RemoteResult> result) : result_(std::move(result)) {}

    // The worker's message if it has arrived since the last call; never waits.
    [[nodiscard]] std::optional<WorkerMessage> poll();
    // Blocks until the message is there or `bound` has passed; true when it is there.
    [[nodiscard]] bool wait_for(std::chrono::milliseconds bound) const;

  private:
    std::future<RemoteResult> result_;
};

// What the worker thread runs; tests give bodies of their own.
using RemoteBody = std::function<RemoteResult(const std::string& repo_path, const RemoteRequest&)>;

// Spawns the detached thread "git-remote" that runs `request` through `body` and sends its result.
// A body that throws ends the worker without a result, which the UI thread sees as a stopped
// worker. Fails with the operating system's text when the thread cannot be started.
[[nodiscard]] Result<RemoteWorker> start_remote_worker(const std::string& repo_path,
                                                       RemoteRequest request,
                                                       RemoteBody body = run_remote_request);

// The identifier of the action framework's lifecycle call that started a remote operation.
using LifecycleHandle = std::array<std::uint8_t, 16>;

enum class LifecycleState { NothingNew, Progress, Completed, Failed };

struct LifecycleReport {
    LifecycleState state = LifecycleState::NothingNew;
    // "git.remote" with progress, "git.remote_failed" with a failure; empty otherwise.
    std::string code;
    std::string text;

    bool operator==(const LifecycleReport&) const = default;
};

// Localised texts the job reports in place of the worker.
struct RemoteJobTexts {
    std::string running;        // "git-remote-running"
    std::string worker_stopped; // "git-remote-worker-stopped"
};

// The UI thread's record of the remote operation in flight. Its owner keeps it from a successful
// start until finished(), and drives it like this:
//   poll_remote:    if (auto result = job.receive()) { show *result; drop if finished; reload }
//   lifecycle poll: if (!job.carries(handle)) nothing new; else poll_remote, then
//                   report = job.lifecycle_report(), drop if finished
class RemoteJob {
  public:
    RemoteJob(RemoteWorker worker, std::optional<LifecycleHandle> lifecycle, RemoteJobTexts texts);

    // The result, the one time it arrives; a vanished worker arrives as the worker-stopped text.
    [[nodiscard]] std::optional<RemoteResult> receive();
    [[nodiscard]] bool carries(const LifecycleHandle& handle) const;
    // Progress the first time it is asked while the result is outstanding, nothing new after
    // that; completion or failure once the result is there.
    [[nodiscard]] LifecycleReport lifecycle_report();
    // The result has been taken over: right after it arrived when no lifecycle call waits for
    // it, otherwise once the lifecycle report has carried it.
    [[nodiscard]] bool finished() const;

  private:
    RemoteWorker worker_;
    std::optional<LifecycleHandle> lifecycle_;
    RemoteJobTexts texts_;
    std::optional<RemoteResult> result_;
    bool progress_reported_ = false;
    bool result_reported_ = false;
};

} // namespace git_client
