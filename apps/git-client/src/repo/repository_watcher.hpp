// Follows the changes made to a repository outside the window (an editor saving, git run in a
// terminal, a branch switched by another program) on a thread of its own ("git-watch"), and
// counts them in settled batches so that a burst of writes brings one reload.
//
// The count and catch_up: the application remembers the count its last reload covered and
// reloads when settled_changes() has moved past it. Around its own writes it calls catch_up()
// after writing and before reloading, and remembers what catch_up() answered: every event queued
// until then (its own writes, and anything else that came before) is counted in that answer, the
// batch the thread was gathering is dropped, and `changed` is never called for any of them, so
// that its own writes bring no second reload. Events that arrive after catch_up() returned are a
// new batch.
#pragma once

#include "core/error.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace git_client {

struct WatchSettings {
    // Changes are gathered until none came for `quiet`, or for at most `longest_wait` after the
    // first one under a steady stream, before the change count moves on (one reload).
    std::chrono::milliseconds quiet{100};
    std::chrono::milliseconds longest_wait{1000};
    // A working tree of more directories than this is not watched (nor when the system's inotify
    // watches run out, ENOSPC): the watcher then signals a change every `fallback_interval`.
    size_t max_directories = 100000;
    std::chrono::milliseconds fallback_interval{15000};
};

class RepositoryWatcher {
  public:
    // Watches the repository whose working tree is at `workdir` (opened with libgit2 on the
    // calling thread to find its git directory and common directory; the watcher keeps that
    // handle for the ignore rules and the index). `changed` is called on the watcher's thread
    // each time settled_changes() moves on (the application wakes its window there); it must be
    // cheap and thread-safe, and since catch_up() waits for a call in progress, it must neither
    // call catch_up() nor wait for anything a caller of catch_up() may hold. Fails only when no
    // repository can be opened at `workdir` (or it is bare); when inotify itself cannot be set
    // up, the watcher runs on the fallback timer alone. The watches are set up before it
    // returns, on the calling thread: about 30 to 50 microseconds a directory.
    static std::expected<std::unique_ptr<RepositoryWatcher>, Error>
    start(const std::string& workdir, std::function<void()> changed, WatchSettings settings = {});
    // Stops and joins its thread.
    ~RepositoryWatcher();
    RepositoryWatcher(const RepositoryWatcher&) = delete;
    RepositoryWatcher& operator=(const RepositoryWatcher&) = delete;

    // Moves on once per settled batch of relevant changes (and at each fallback tick).
    [[nodiscard]] uint64_t settled_changes() const;
    // Both counts, read together: `repository` moves on with the batches counted in `changes`
    // that changed git's own files beyond the index (HEAD, the references, the stash, the
    // configuration), after which the branches and the history may have moved, not only the
    // lists of changes.
    struct Counts {
        uint64_t changes = 0;
        uint64_t repository = 0;
        bool operator==(const Counts&) const = default;
    };
    [[nodiscard]] Counts settled() const;
    // Reads, on the calling thread, every event queued so far; when any of them, or the batch
    // being gathered, is a change, the count moves on by one at once, without `changed` (see the
    // rule above). Answers settled_changes() after it.
    uint64_t catch_up();
    // catch_up, answering both counts as they stand after it.
    Counts catch_up_counts();
    // Whether the working tree is watched (false past max_directories, after ENOSPC, or without
    // inotify); the git directory is watched in either case when inotify works.
    [[nodiscard]] bool watching_working_tree() const;
    // The working-tree directories watched, relative to the working tree ("" for the root,
    // "src", "src/lib"), sorted; for tests and diagnostics.
    [[nodiscard]] std::vector<std::string> watched_directories() const;

  private:
    struct State;
    explicit RepositoryWatcher(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace git_client
