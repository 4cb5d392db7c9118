// The repository watcher on real repositories changed by the git command line and by plain
// writes: what git and an editor really write settles, what the window does not show (ignored
// paths, objects, reads) does not, and catch_up keeps the application's own writes from
// bringing a second reload. Negatives are proven with catch_up, which reads every queued event.
#include "repo/repository_watcher.hpp"
#include "support/sandbox.hpp"
#include "support/test_repo.hpp"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>

namespace git_client {
namespace {

using testing::TestRepo;
using namespace std::chrono_literals;

// Long enough for any settle on a loaded machine; no test depends on how long.
constexpr auto patience = std::chrono::seconds(30);

WatchSettings quick() {
    WatchSettings settings;
    settings.quiet = 30ms;
    settings.longest_wait = 200ms;
    settings.fallback_interval = std::chrono::hours(1);
    return settings;
}

// A watcher whose `changed` calls are counted and waited for.
class Watched {
  public:
    explicit Watched(const std::filesystem::path& workdir, WatchSettings settings = quick()) {
        auto started = RepositoryWatcher::start(
            workdir.string(),
            [this] {
                const std::lock_guard lock(mutex_);
                ++calls_;
                wake_.notify_all();
            },
            settings);
        EXPECT_TRUE(started.has_value()) << (started ? "" : started.error().full_text());
        if (started)
            watcher_ = std::move(*started);
    }

    RepositoryWatcher& operator*() { return *watcher_; }
    RepositoryWatcher* operator->() { return watcher_.get(); }

    // Waits until the count has moved past `seen`.
    [[nodiscard]] bool settles_past(uint64_t seen) {
        std::unique_lock lock(mutex_);
        return wake_.wait_for(lock, patience, [&] { return watcher_->settled_changes() > seen; });
    }
    // Settles whatever is queued, runs `act`, and waits for it to settle.
    [[nodiscard]] bool settles(const std::function<void()>& act) {
        const uint64_t seen = watcher_->catch_up();
        act();
        return settles_past(seen);
    }
    // Proves that `act` is no change: every event it caused is queued when it returns, and
    // catch_up reads them all.
    [[nodiscard]] bool leaves_alone(const std::function<void()>& act) {
        const uint64_t seen = watcher_->catch_up();
        act();
        return watcher_->catch_up() == seen;
    }
    [[nodiscard]] uint64_t calls() {
        const std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    uint64_t calls_ = 0;
    std::unique_ptr<RepositoryWatcher> watcher_;
};

// A repository with one commit: a file at the root and one in "src".
TestRepo committed_repo(const std::string& hint = "watched") {
    TestRepo repo(hint);
    repo.write("README", "readme\n");
    repo.write("src/a.txt", "a\n");
    repo.git({"add", "-A"});
    repo.git({"commit", "-q", "-m", "first"});
    return repo;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::ranges::find(list, item) != list.end();
}

struct ChangeCase {
    const char* name;
    std::function<void(const TestRepo&)> prepare;
    std::function<void(const TestRepo&)> act;
};

TEST(RepositoryWatcher, WhatGitAndEditorsWriteSettles) {
    const auto nothing = [](const TestRepo&) {};
    const auto two_stashes = [](const TestRepo& repo) {
        repo.write("src/a.txt", "first stash\n");
        repo.git({"stash", "-q"});
        repo.write("src/a.txt", "second stash\n");
        repo.git({"stash", "-q"});
    };
    const std::vector<ChangeCase> cases = {
        {"an edit to a tracked file", nothing,
         [](const TestRepo& repo) { repo.write("src/a.txt", "edited\n"); }},
        {"a new untracked file", nothing,
         [](const TestRepo& repo) { repo.write("notes.txt", "new\n"); }},
        {"a file in a new nested directory", nothing,
         [](const TestRepo& repo) { repo.write("fresh/deeper/deepest/f.txt", "new\n"); }},
        {"a mode change", nothing,
         [](const TestRepo& repo) {
             std::filesystem::permissions(repo.path() / "README",
                                          std::filesystem::perms::owner_exec,
                                          std::filesystem::perm_options::add);
         }},
        {"a removed file", nothing, [](const TestRepo& repo) { repo.remove("README"); }},
        {"git add", [](const TestRepo& repo) { repo.write("src/a.txt", "staged\n"); },
         [](const TestRepo& repo) {
             repo.git({"add", "src/a.txt"});
         }},
        {"git commit",
         [](const TestRepo& repo) {
             repo.write("src/a.txt", "committed\n");
             repo.git({"add", "src/a.txt"});
         },
         [](const TestRepo& repo) {
             repo.git({"commit", "-q", "-m", "second"});
         }},
        {"git switch -c", nothing,
         [](const TestRepo& repo) {
             repo.git({"switch", "-q", "-c", "topic"});
         }},
        {"git branch into a new directory", nothing,
         [](const TestRepo& repo) {
             repo.git({"branch", "feature/x"});
         }},
        {"git stash", [](const TestRepo& repo) { repo.write("src/a.txt", "stashed\n"); },
         [](const TestRepo& repo) {
             repo.git({"stash", "-q"});
         }},
        {"git stash drop of an older entry", two_stashes,
         [](const TestRepo& repo) {
             repo.git({"stash", "drop", "-q", "stash@{1}"});
         }},
        // Rewrites the stash's reflog alone, where the stash list is read from.
        {"a stash entry deleted from the reflog", two_stashes,
         [](const TestRepo& repo) {
             repo.git({"reflog", "delete", "refs/stash@{1}"});
         }},
        // Removes MERGE_HEAD alone, which says whether the next commit is a merge.
        {"a stopped merge forgotten",
         [](const TestRepo& repo) { ASSERT_TRUE(repo.conflict_on("src/a.txt")); },
         [](const TestRepo& repo) {
             repo.git({"merge", "--quit"});
         }},
        {"deleting a branch kept only in packed-refs",
         [](const TestRepo& repo) {
             repo.git({"branch", "packed"});
             repo.git({"pack-refs", "--all"});
         },
         [](const TestRepo& repo) {
             repo.git({"branch", "-q", "-D", "packed"});
         }},
        {"a remote added to the config", nothing,
         [](const TestRepo& repo) {
             repo.git({"remote", "add", "origin", "https://example.test/repo.git"});
         }},
    };
    for (const ChangeCase& change : cases) {
        SCOPED_TRACE(change.name);
        const TestRepo repo = committed_repo();
        Watched watched(repo.path());
        change.prepare(repo);
        EXPECT_TRUE(watched.settles([&] { change.act(repo); }));
    }
}

TEST(RepositoryWatcher, NewDirectoriesAreWatchedAtOnce) {
    const TestRepo repo = committed_repo();
    Watched watched(repo.path());
    ASSERT_TRUE(watched.settles([&] { repo.write("fresh/deeper/f.txt", "new\n"); }));
    EXPECT_TRUE(contains(watched->watched_directories(), "fresh/deeper"));
    EXPECT_TRUE(watched.settles([&] { repo.write("fresh/deeper/g.txt", "more\n"); }));

    // A directory moved within the tree is watched under its new name only.
    ASSERT_TRUE(watched.settles(
        [&] { std::filesystem::rename(repo.path() / "fresh", repo.path() / "moved"); }));
    const auto after_move = watched->watched_directories();
    EXPECT_TRUE(contains(after_move, "moved/deeper"));
    EXPECT_FALSE(contains(after_move, "fresh"));
    EXPECT_FALSE(contains(after_move, "fresh/deeper"));
    EXPECT_TRUE(watched.settles([&] { repo.write("moved/deeper/h.txt", "moved\n"); }));

    ASSERT_TRUE(watched.settles([&] { std::filesystem::remove_all(repo.path() / "moved"); }));
    EXPECT_EQ(watched->watched_directories(), (std::vector<std::string>{"", "src"}));
}

TEST(RepositoryWatcher, BurstSettlesOnce) {
    const TestRepo repo = committed_repo();
    WatchSettings settings = quick();
    // Far longer than the burst takes, so that the burst is one batch.
    settings.quiet = 500ms;
    settings.longest_wait = std::chrono::minutes(1);
    Watched watched(repo.path(), settings);
    const uint64_t seen = watched->catch_up();
    for (int i = 0; i < 50; ++i)
        repo.write("burst/file" + std::to_string(i) + ".txt", std::to_string(i));
    ASSERT_TRUE(watched.settles_past(seen));
    EXPECT_EQ(watched->settled_changes(), seen + 1);
    EXPECT_EQ(watched->catch_up(), seen + 1);
}

// Ignored: a build directory and object files; "vendor" is ignored but holds a tracked file.
TestRepo repo_with_ignores() {
    TestRepo repo = committed_repo("ignores");
    repo.write(".gitignore", "build/\n*.o\nvendor/\n");
    repo.write("build/old.bin", "old\n");
    repo.write("vendor/lib.c", "lib\n");
    repo.write("src/kept.o", "kept\n");
    repo.git({"add", ".gitignore"});
    repo.git({"add", "-f", "vendor/lib.c", "src/kept.o"});
    repo.git({"commit", "-q", "-m", "ignores"});
    return repo;
}

TEST(RepositoryWatcher, WatchesShownDirectoriesOnly) {
    const TestRepo repo = repo_with_ignores();
    Watched watched(repo.path());
    EXPECT_EQ(watched->watched_directories(), (std::vector<std::string>{"", "src", "vendor"}));
    EXPECT_TRUE(watched->watching_working_tree());
}

TEST(RepositoryWatcher, WhatTheWindowDoesNotShowDoesNotSettle) {
    const TestRepo repo = repo_with_ignores();
    Watched watched(repo.path());
    const std::vector<std::pair<const char*, std::function<void()>>> quiet_cases = {
        {"a write into an ignored directory", [&] { repo.write("build/out.bin", "out\n"); }},
        {"a new ignored directory", [&] { repo.write("src/cache.o/x", "x\n"); }},
        {"an ignored file in a watched directory", [&] { repo.write("src/a.o", "obj\n"); }},
        {"reading a tracked file", [&] { (void)repo.read("src/a.txt"); }},
        {"writing an object",
         [&] {
             repo.git({"hash-object", "-w", "src/a.txt"});
         }},
        {"remembering ORIG_HEAD",
         [&] {
             repo.git({"update-ref", "ORIG_HEAD", "HEAD"});
         }},
        {"a fetch that writes FETCH_HEAD alone",
         [&] {
             repo.git({"fetch", "-q", ".", "main"});
         }},
    };
    for (const auto& [name, act] : quiet_cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(watched.leaves_alone(act));
    }
    // Tracked paths count even where git's rules ignore them.
    EXPECT_TRUE(watched.settles([&] { repo.write("vendor/lib.c", "changed\n"); }));
    EXPECT_TRUE(watched.settles([&] { repo.write("src/kept.o", "changed\n"); }));
}

TEST(RepositoryWatcher, ChangedIgnoreRulesChangeTheWatchedDirectories) {
    const TestRepo repo = repo_with_ignores();
    Watched watched(repo.path());
    ASSERT_FALSE(contains(watched->watched_directories(), "build"));
    EXPECT_TRUE(watched.settles([&] { repo.write(".gitignore", "*.o\nvendor/\n"); }));
    EXPECT_TRUE(contains(watched->watched_directories(), "build"));
    EXPECT_TRUE(watched.settles([&] { repo.write("build/out.bin", "out\n"); }));

    // The repository's own exclude file ignores as .gitignore does.
    EXPECT_TRUE(watched.settles([&] { repo.write(".git/info/exclude", "build/\n"); }));
    EXPECT_FALSE(contains(watched->watched_directories(), "build"));

    // A file added in spite of the rules makes its directory watched.
    EXPECT_TRUE(watched.settles([&] { repo.git({"add", "-f", "build/old.bin"}); }));
    EXPECT_TRUE(contains(watched->watched_directories(), "build"));
    EXPECT_TRUE(watched.settles([&] { repo.write("build/old.bin", "rebuilt\n"); }));
}

TEST(RepositoryWatcher, CatchUpCountsQueuedChangesWithoutCallingBack) {
    const TestRepo repo = committed_repo();
    WatchSettings settings = quick();
    // Longer than a write and a catch_up take, so that the thread cannot settle between them.
    settings.quiet = 1s;
    settings.longest_wait = 1s;
    Watched watched(repo.path(), settings);
    const uint64_t before = watched->catch_up();
    const uint64_t calls = watched.calls();

    repo.write("src/a.txt", "our own write\n");
    const uint64_t caught = watched->catch_up();
    EXPECT_EQ(caught, before + 1);
    EXPECT_EQ(watched->catch_up(), caught);

    repo.write("src/a.txt", "someone else's write\n");
    ASSERT_TRUE(watched.settles_past(caught));
    EXPECT_EQ(watched->catch_up(), caught + 1);
    EXPECT_EQ(watched.calls(), calls + 1);
}

TEST(RepositoryWatcher, PastTheDirectoryLimitOnlyTheGitDirectoryIsWatched) {
    const TestRepo repo = committed_repo();
    WatchSettings settings = quick();
    settings.max_directories = 1;
    Watched watched(repo.path(), settings);
    EXPECT_FALSE(watched->watching_working_tree());
    EXPECT_TRUE(watched->watched_directories().empty());
    EXPECT_TRUE(watched.leaves_alone([&] { repo.write("src/a.txt", "unseen\n"); }));
    EXPECT_TRUE(watched.settles([&] { repo.git({"switch", "-q", "-c", "topic"}); }));
}

TEST(RepositoryWatcher, PastTheDirectoryLimitTheTimerTicks) {
    const TestRepo repo = committed_repo();
    WatchSettings settings = quick();
    settings.max_directories = 1;
    settings.fallback_interval = 50ms;
    Watched watched(repo.path(), settings);
    const uint64_t seen = watched->settled_changes();
    EXPECT_TRUE(watched.settles_past(seen + 1));
}

TEST(RepositoryWatcher, LinkedWorktreeFollowsItsHeadAndSharedBranches) {
    const TestRepo main_repo = committed_repo("main");
    const auto linked_path = testing::make_temp_dir("linked") / "worktree";
    main_repo.git({"worktree", "add", "-q", "-b", "linked", linked_path.string()});
    const TestRepo linked = TestRepo::at(linked_path);
    Watched watched(linked_path);
    EXPECT_EQ(watched->watched_directories(), (std::vector<std::string>{"", "src"}));
    EXPECT_TRUE(watched.settles([&] { linked.git({"switch", "-q", "--detach"}); }));
    EXPECT_TRUE(watched.settles([&] { main_repo.git({"branch", "made-in-main"}); }));
    EXPECT_TRUE(watched.settles([&] { linked.write("src/a.txt", "linked edit\n"); }));
    // The main worktree's own HEAD and index are not this worktree's.
    EXPECT_TRUE(watched.leaves_alone([&] {
        main_repo.write("src/a.txt", "main edit\n");
        main_repo.git({"add", "src/a.txt"});
    }));
}

TEST(RepositoryWatcher, StartNeedsARepositoryWithAWorkingTree) {
    const TestRepo bare("bare", true);
    const auto plain = testing::make_temp_dir("not-a-repository");
    for (const auto& path : {bare.path(), plain}) {
        SCOPED_TRACE(path.string());
        EXPECT_FALSE(RepositoryWatcher::start(path.string(), [] {}).has_value());
    }
}

} // namespace
} // namespace git_client
