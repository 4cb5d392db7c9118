#include "repo/repository_watcher.hpp"

#include "core/git_handles.hpp"
#include "handle_owners/unique_fd.hpp"
#include "repo/change_reader.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <thread>
#include <utility>

namespace git_client {
namespace {

using Clock = std::chrono::steady_clock;

struct Batch {
    Clock::time_point first;
    Clock::time_point last;
    ChangeScope scope = ChangeScope::Changes;
};

} // namespace

struct RepositoryWatcher::State {
    State(ChangeReader opened, std::function<void()> on_change, WatchSettings chosen,
          handle_owners::UniqueFd stop)
        : reader(std::move(opened)), changed(std::move(on_change)), settings(chosen),
          stop_fd(std::move(stop)) {}

    void run();
    // The time the thread must wake at without events; nullopt to wait for them alone.
    [[nodiscard]] std::optional<Clock::time_point> wake_time() const;
    void settle(Clock::time_point now);
    void count(ChangeScope scope);

    const GitLibrary library;
    // Guards the reader and the batch: the thread and catch_up both read events.
    mutable std::mutex mutex;
    ChangeReader reader;
    std::optional<Batch> batch;
    Clock::time_point next_tick;
    std::atomic<uint64_t> settled{0};
    std::atomic<uint64_t> settled_repository{0};
    const std::function<void()> changed;
    const WatchSettings settings;
    handle_owners::UniqueFd stop_fd;
    std::thread thread;
};

std::optional<Clock::time_point> RepositoryWatcher::State::wake_time() const {
    std::optional<Clock::time_point> wake;
    if (batch)
        wake = std::min(batch->last + settings.quiet, batch->first + settings.longest_wait);
    if (!reader.watching_working_tree())
        wake = wake ? std::min(*wake, next_tick) : next_tick;
    return wake;
}

void RepositoryWatcher::State::settle(Clock::time_point now) {
    ChangeScope due = ChangeScope::None;
    if (batch &&
        now >= std::min(batch->last + settings.quiet, batch->first + settings.longest_wait))
        due = std::exchange(batch, std::nullopt)->scope;
    if (!reader.watching_working_tree() && now >= next_tick) {
        next_tick = now + settings.fallback_interval;
        // Without any watch, git's own files went unseen too.
        due = std::max(due, reader.fd() >= 0 ? ChangeScope::Changes : ChangeScope::Repository);
    }
    if (due == ChangeScope::None)
        return;
    count(due);
    // Still under the lock: a catch_up that returns has seen every call made for the events it
    // counted.
    changed();
}

void RepositoryWatcher::State::count(ChangeScope scope) {
    if (scope == ChangeScope::Repository)
        settled_repository.fetch_add(1);
    settled.fetch_add(1);
}

void RepositoryWatcher::State::run() {
    pthread_setname_np(pthread_self(), "git-watch");
    std::unique_lock lock(mutex);
    next_tick = Clock::now() + settings.fallback_interval;
    while (true) {
        int timeout = -1;
        if (const auto wake = wake_time()) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*wake - Clock::now()).count();
            timeout = static_cast<int>(std::max<decltype(left)>(left, 0));
        }
        std::array<pollfd, 2> watched{{{stop_fd.get(), POLLIN, 0}, {reader.fd(), POLLIN, 0}}};
        const nfds_t count = reader.fd() >= 0 ? 2 : 1;
        lock.unlock();
        const int ready = poll(watched.data(), count, timeout);
        lock.lock();
        if (ready < 0 && errno != EINTR)
            return; // nothing left to wait on: the watcher goes quiet
        if (watched[0].revents != 0)
            return;
        const ChangeScope read =
            (watched[1].revents & POLLIN) ? reader.read_queued() : ChangeScope::None;
        if (read != ChangeScope::None) {
            const auto now = Clock::now();
            if (batch) {
                batch->last = now;
                batch->scope = std::max(batch->scope, read);
            } else {
                batch = Batch{now, now, read};
            }
        }
        settle(Clock::now());
    }
}

std::expected<std::unique_ptr<RepositoryWatcher>, Error>
RepositoryWatcher::start(const std::string& workdir, std::function<void()> changed,
                         WatchSettings settings) {
    const GitLibrary library;
    git_repository* raw = nullptr;
    if (const int code = git_repository_open(&raw, workdir.c_str()); code < 0)
        return std::unexpected(libgit2_error(code, "cannot watch " + workdir));
    auto reader = ChangeReader::open(RepositoryPtr(raw), settings.max_directories);
    if (!reader)
        return std::unexpected(std::move(reader.error()));
    handle_owners::UniqueFd stop(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stop)
        return fail(std::string("cannot start watching ") + workdir + ": " + std::strerror(errno));
    auto state =
        std::make_unique<State>(std::move(*reader), std::move(changed), settings, std::move(stop));
    state->thread = std::thread([raw_state = state.get()] { raw_state->run(); });
    return std::unique_ptr<RepositoryWatcher>(new RepositoryWatcher(std::move(state)));
}

RepositoryWatcher::RepositoryWatcher(std::unique_ptr<State> state) : state_(std::move(state)) {}

RepositoryWatcher::~RepositoryWatcher() {
    const uint64_t one = 1;
    // An eventfd write fails only when its counter would overflow, which one write cannot do.
    [[maybe_unused]] const ssize_t written = ::write(state_->stop_fd.get(), &one, sizeof one);
    state_->thread.join();
}

uint64_t RepositoryWatcher::settled_changes() const {
    return state_->settled.load();
}

RepositoryWatcher::Counts RepositoryWatcher::settled() const {
    // Without the lock, which a scan of new directories can hold for a while: `repository` is
    // counted first and read last, so a batch counted meanwhile may show in `repository` alone
    // (a wider load than needed, then one more), never in `changes` alone.
    const uint64_t changes = state_->settled.load();
    return {changes, state_->settled_repository.load()};
}

uint64_t RepositoryWatcher::catch_up() {
    return catch_up_counts().changes;
}

RepositoryWatcher::Counts RepositoryWatcher::catch_up_counts() {
    const std::lock_guard lock(state_->mutex);
    ChangeScope scope = state_->reader.read_queued();
    if (state_->batch)
        scope = std::max(scope, std::exchange(state_->batch, std::nullopt)->scope);
    if (scope != ChangeScope::None)
        state_->count(scope);
    return {state_->settled.load(), state_->settled_repository.load()};
}

bool RepositoryWatcher::watching_working_tree() const {
    const std::lock_guard lock(state_->mutex);
    return state_->reader.watching_working_tree();
}

std::vector<std::string> RepositoryWatcher::watched_directories() const {
    const std::lock_guard lock(state_->mutex);
    return state_->reader.watched_directories();
}

} // namespace git_client
