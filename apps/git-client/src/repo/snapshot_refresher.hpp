// Loads the repository again on a thread of its own ("git-refresh"), so that a change made
// outside the window never freezes it: the window keeps drawing and taking input while the load
// runs, and takes the new snapshot when it is done.
#pragma once

#include "repo/snapshot_loader.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace git_client {

// How a refresh reads the repository: `load` by default. A benchmark slows it down.
using LoadFunction = std::function<std::optional<LoadedRepository>(const std::string& path,
                                                                   const LoadOptions& options)>;

struct RefreshedSnapshot {
    // The tag of the request the load answered (the latest one asked when it began).
    uint64_t tag = 0;
    // Nothing when the repository could not be opened any more.
    std::optional<LoadedRepository> loaded;
    // Only the lists of changes were read (LoadOptions::changes_only).
    bool changes_only = false;
};

class SnapshotRefresher {
  public:
    using Clock = std::chrono::steady_clock;

    // `done` is called on the refresher's thread after each load; it must be cheap and
    // thread-safe. Starts no thread yet: the first request does.
    SnapshotRefresher(std::string repo_path, std::function<void()> done, LoadFunction load = {});
    // Waits for a load in flight: it holds libgit2 handles of its own, which must not outlive
    // the library.
    ~SnapshotRefresher();
    SnapshotRefresher(const SnapshotRefresher&) = delete;
    SnapshotRefresher& operator=(const SnapshotRefresher&) = delete;

    // Asks for a load that sees the repository as it is now: of the lists of changes only, or
    // of everything. A load in flight began too early for that: its result is still delivered
    // (it is newer than what is shown), and one more load follows it. Requests made meanwhile
    // are answered by that one load, which reads everything if any of them asked for it.
    void request(uint64_t tag, bool changes_only);
    // The loads finished since the last call, oldest first: a load of the changes only builds
    // on the one before it.
    [[nodiscard]] std::vector<RefreshedSnapshot> take();
    // A load runs or is waiting to run.
    [[nodiscard]] bool busy() const;
    // Since when the load in flight runs; nothing while none runs.
    [[nodiscard]] std::optional<Clock::time_point> running_since() const;
    // Waits until no load runs or waits, or `bound` has passed; true when none does.
    [[nodiscard]] bool wait_idle(std::chrono::milliseconds bound) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace git_client
