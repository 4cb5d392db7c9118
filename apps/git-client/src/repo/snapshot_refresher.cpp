/*
 * Runs loads one at a time on a single worker thread, which the first request starts and which
 * sleeps on `wake` until a tag is asked. Every field of State is guarded by `mutex`. The load
 * itself runs with the mutex released, so request, take, busy and wait_idle never wait for a whole
 * load. Finished results collect in `finished` until take drains them. `idle` wakes wait_idle when
 * a load ends with no new request waiting.
 */
#include "repo/snapshot_refresher.hpp"

#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <utility>
#include <vector>

namespace git_client {

struct SnapshotRefresher::State {
    std::string path;
    std::function<void()> done;
    LoadFunction load;

    mutable std::mutex mutex;
    std::condition_variable wake;
    mutable std::condition_variable idle;
    // The tag of a request no load has begun to answer, and whether it reads the changes only.
    std::optional<uint64_t> asked;
    // True is the neutral value for the AND in request: once any pending request asks for
    // everything, this stays false until run takes it. For example, requests (1, true) then (2,
    // false) give one full load tagged 2.
    bool asked_changes_only = true;
    std::optional<Clock::time_point> running_since;
    std::vector<RefreshedSnapshot> finished;
    bool stopping = false;
    std::thread thread;

    void run() {
        pthread_setname_np(pthread_self(), "git-refresh");
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || asked; });
            if (stopping)
                return;
            // Clearing `asked` here means a request made during this load triggers one more load
            // afterwards.
            const uint64_t tag = *std::exchange(asked, std::nullopt);
            // Resets to true, ready for the next round of requests.
            const bool changes_only = std::exchange(asked_changes_only, true);
            running_since = Clock::now();
            lock.unlock();
            std::optional<LoadedRepository> loaded = load(path, {.changes_only = changes_only});
            lock.lock();
            running_since.reset();
            finished.push_back({tag, std::move(loaded), changes_only});
            // If another request came in meanwhile, the refresher is not idle yet, so waiters are
            // not woken.
            if (!asked)
                idle.notify_all();
            lock.unlock();
            // `done` is called with the mutex released, so it may call take or busy without
            // deadlocking.
            if (done)
                done();
            lock.lock();
        }
    }
};

SnapshotRefresher::SnapshotRefresher(std::string repo_path, std::function<void()> done,
                                     LoadFunction load)
    : state_(std::make_unique<State>()) {
    state_->path = std::move(repo_path);
    state_->done = std::move(done);
    state_->load = load ? std::move(load)
                        : LoadFunction([](const std::string& path, const LoadOptions& options) {
                              return git_client::load(path, options);
                          });
}

// `stopping` is checked only after a wait, so a load in flight finishes before join returns.
SnapshotRefresher::~SnapshotRefresher() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    if (state_->thread.joinable())
        state_->thread.join();
}

void SnapshotRefresher::request(uint64_t tag, bool changes_only) {
    {
        const std::lock_guard lock(state_->mutex);
        state_->asked = tag;
        // Changes-only is kept only while every pending request asked for it.
        state_->asked_changes_only = state_->asked_changes_only && changes_only;
        if (!state_->thread.joinable())
            state_->thread = std::thread([state = state_.get()] { state->run(); });
    }
    state_->wake.notify_all();
}

std::vector<RefreshedSnapshot> SnapshotRefresher::take() {
    const std::lock_guard lock(state_->mutex);
    return std::exchange(state_->finished, {});
}

bool SnapshotRefresher::busy() const {
    const std::lock_guard lock(state_->mutex);
    // Busy covers both a load that is waiting to start and one that is running.
    return state_->asked || state_->running_since;
}

std::optional<SnapshotRefresher::Clock::time_point> SnapshotRefresher::running_since() const {
    const std::lock_guard lock(state_->mutex);
    return state_->running_since;
}

bool SnapshotRefresher::wait_idle(std::chrono::milliseconds bound) const {
    std::unique_lock lock(state_->mutex);
    return state_->idle.wait_for(lock, bound,
                                 [this] { return !state_->asked && !state_->running_since; });
}

} // namespace git_client
