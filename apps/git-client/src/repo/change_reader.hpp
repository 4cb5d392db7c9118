// The repository watcher's reading of the system's events: which directories are watched, and
// which events are changes the window shows. Used by one thread at a time (the watcher holds a
// lock around it).
#pragma once

#include "core/git_handles.hpp"
#include "repo/git_dir_paths.hpp"
#include "repo/inotify_watches.hpp"
#include "repo/working_tree_filter.hpp"

#include <optional>
#include <string>
#include <vector>

struct inotify_event;

namespace git_client {

// How far a change reaches: the working tree and the index only change the lists of changes;
// git's other files (HEAD, the references, the stash, the configuration) can also move the
// branches and the history. Ordered, so that the wider of two is their maximum.
enum class ChangeScope : uint8_t { None, Changes, Repository };

class ChangeReader {
  public:
    // Watches the repository opened as `repo` (not bare), whose handle it keeps for the ignore
    // rules and the index. Without inotify it watches nothing and says so.
    static Result<ChangeReader> open(RepositoryPtr repo, size_t max_directories);

    // The descriptor to poll, or -1 when nothing is watched.
    [[nodiscard]] int fd() const { return watches_ ? watches_->fd() : -1; }
    // Reads every event queued so far, without waiting; the widest change among them.
    ChangeScope read_queued();

    [[nodiscard]] bool watching_working_tree() const { return watching_tree_; }
    [[nodiscard]] std::vector<std::string> watched_directories() const;

  private:
    struct GitDir {
        std::string path; // absolute, without a trailing "/"
        GitDirRole role = GitDirRole::Both;
    };

    ChangeReader(std::optional<InotifyWatches> watches, WorkingTreeFilter filter,
                 std::string workdir, std::vector<GitDir> git_dirs, size_t max_directories);

    [[nodiscard]] ChangeScope handle(const inotify_event& event);
    [[nodiscard]] bool handle_tree(const WatchedDirectory& directory, const inotify_event& event);
    [[nodiscard]] ChangeScope handle_git_dir(const WatchedDirectory& directory,
                                             const inotify_event& event);
    void finish_batch();

    // Watches the working-tree directory at `relative` and every shown directory below it;
    // `visited` collects every directory that should be watched.
    void watch_tree(const std::string& relative, std::vector<std::string>* visited = nullptr);
    // Watches the working tree again from its root, after the ignore rules changed or events
    // were lost: newly shown directories are added, newly ignored ones dropped.
    void rescan_tree();
    void watch_tracked_directories();
    void give_up_tree();
    void watch_git_dir(size_t which, const std::string& relative);

    std::optional<InotifyWatches> watches_;
    WorkingTreeFilter filter_;
    std::string workdir_; // absolute, without a trailing "/"
    std::vector<GitDir> git_dirs_;
    size_t max_directories_;
    bool watching_tree_ = false;
    // Work left for the end of a read, once every queued event is seen.
    bool rescan_wanted_ = false;
    bool index_changed_ = false;
};

} // namespace git_client
