// The working-tree paths whose changes matter to the window: those git does not ignore, and
// ignored ones that are tracked all the same. Asked by the repository watcher on one thread at a
// time, through the repository handle it keeps for this alone.
#pragma once

#include "core/git_handles.hpp"

#include <string>
#include <unordered_set>

namespace git_client {

class WorkingTreeFilter {
  public:
    // Takes the repository's index from `repo`, which it keeps.
    static Result<WorkingTreeFilter> open(RepositoryPtr repo);

    // A path whose changes are seen by the window: not ignored, or tracked. `relative` is "/"
    // separated from the working tree's root; a directory is asked about as the directory,
    // since git's rules can name directories alone ("build/").
    [[nodiscard]] bool shown(const std::string& relative, bool directory);
    // Every directory that holds tracked files at any depth, "" excluded.
    [[nodiscard]] const std::unordered_set<std::string>& tracked_directories() const {
        return tracked_directories_;
    }
    // Reads the index again when git rewrote it.
    void reload_index();

  private:
    WorkingTreeFilter(RepositoryPtr repo, IndexPtr index);
    [[nodiscard]] bool ignored(const std::string& relative, bool directory);
    [[nodiscard]] bool tracked(const std::string& relative, bool directory) const;
    void collect_tracked_directories();

    RepositoryPtr repo_;
    IndexPtr index_;
    std::unordered_set<std::string> tracked_directories_;
};

} // namespace git_client
