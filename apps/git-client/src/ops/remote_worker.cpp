/*
 * Runs one fetch, pull or push on a detached thread and hands its outcome back through a promise
 * and future. start_remote_worker keeps the future in a RemoteWorker and moves the promise into
 * the thread, where worker_body keeps libgit2 initialised, runs the body and fulfils the promise
 * once. On the UI side RemoteJob polls the worker without blocking and stores the single result.
 * For a waiting lifecycle call it turns that into at most one progress report and one completion
 * or failure report.
 */
#include "ops/remote_worker.hpp"

#include "core/git_handles.hpp"
#include "ops/remote_ops.hpp"

#include <pthread.h>
#include <system_error>
#include <thread>

namespace git_client {
namespace {

Status run_operation(const std::string& repo_path, const RemoteRequest& request) {
    switch (request.kind) {
    case RemoteKind::Fetch:
        if (auto fetched = fetch(repo_path, request.remote); !fetched)
            return std::unexpected(fetched.error());
        return {};
    case RemoteKind::Pull:
        return pull(repo_path, request.remote);
    case RemoteKind::Push:
        return push(repo_path, request.remote);
    }
    // Reached only for a kind value outside the enum's three members.
    return fail("unknown remote operation");
}

void worker_body(std::promise<RemoteResult> sender, const std::string& repo_path,
                 const RemoteRequest& request, const RemoteBody& body) noexcept {
    pthread_setname_np(pthread_self(), "git-remote");
    // An exception leaving the thread would end the process. Left unfulfilled, the promise tells
    // the UI thread that the worker stopped.
    try {
        // The thread is detached and may outlive whoever started it; libgit2 stays up until it
        // ends.
        const GitLibrary library;
        sender.set_value(body(repo_path, request));
    } catch (...) {
    }
}

} // namespace

RemoteResult run_remote_request(const std::string& repo_path, const RemoteRequest& request) {
    if (auto done = run_operation(repo_path, request); !done)
        return std::unexpected(done.error().full_text());
    return {};
}

std::optional<WorkerMessage> RemoteWorker::poll() {
    // A future already consumed by get is invalid, and a pending one is not ready; both answer
    // nothing, so poll never blocks and yields a message at most once.
    if (!result_.valid() || result_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return std::nullopt;
    try {
        return WorkerMessage(result_.get());
    } catch (const std::future_error&) {
        return WorkerMessage(WorkerStopped{});
    }
}

bool RemoteWorker::wait_for(std::chrono::milliseconds bound) const {
    return result_.valid() && result_.wait_for(bound) == std::future_status::ready;
}

Result<RemoteWorker> start_remote_worker(const std::string& repo_path, RemoteRequest request,
                                         RemoteBody body) {
    try {
        std::promise<RemoteResult> sender;
        RemoteWorker worker(sender.get_future());
        // The arguments are moved or copied into the thread's own storage, so the caller's path
        // and request need not outlive it.
        std::thread(worker_body, std::move(sender), repo_path, std::move(request), std::move(body))
            .detach();
        return worker;
    } catch (const std::system_error& error) {
        // std::thread reports a failure to create the thread as system_error.
        return fail(error.code().message());
    } catch (const std::exception& error) {
        return fail(error.what());
    }
}

RemoteJob::RemoteJob(RemoteWorker worker, std::optional<LifecycleHandle> lifecycle,
                     RemoteJobTexts texts)
    : worker_(std::move(worker)), lifecycle_(lifecycle), texts_(std::move(texts)) {}

std::optional<RemoteResult> RemoteJob::receive() {
    // Once a result is stored, later calls answer nothing: the result is delivered only once.
    if (result_)
        return std::nullopt;
    auto message = worker_.poll();
    if (!message)
        return std::nullopt;
    if (std::holds_alternative<WorkerStopped>(*message))
        result_ = std::unexpected(texts_.worker_stopped);
    else
        result_ = std::get<RemoteResult>(*message);
    return result_;
}

bool RemoteJob::carries(const LifecycleHandle& handle) const {
    return lifecycle_ == handle;
}

LifecycleReport RemoteJob::lifecycle_report() {
    if (!result_) {
        // exchange answers the old flag and sets it, so only the first call while waiting reports
        // progress.
        if (std::exchange(progress_reported_, true))
            return {};
        return {LifecycleState::Progress, "git.remote", texts_.running};
    }
    if (result_reported_)
        return {};
    result_reported_ = true;
    // Success reports Completed with an empty code and text.
    if (*result_)
        return {LifecycleState::Completed, "", ""};
    return {LifecycleState::Failed, "git.remote_failed", result_->error()};
}

bool RemoteJob::finished() const {
    // Without a lifecycle handle no report is awaited, so the job finishes as soon as the result
    // arrives.
    return result_ && (!lifecycle_ || result_reported_);
}

} // namespace git_client
