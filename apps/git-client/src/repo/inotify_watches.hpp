// The system's watches on directories, each known by what it watches: a directory of the
// working tree by its path from the root, or a directory of a git directory by that git
// directory and its path inside it.
#pragma once

#include "core/error.hpp"
#include "handle_owners/unique_fd.hpp"
#include "repo/git_dir_paths.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace git_client {

enum class WatchArea : uint8_t { WorkingTree, GitDir };

struct WatchedDirectory {
    WatchArea area = WatchArea::WorkingTree;
    GitDirRole role = GitDirRole::Both; // of the git directory
    size_t git_dir = 0;                 // which git directory, in the owner's list
    std::string relative;               // "" for the root of its area
};

class InotifyWatches {
  public:
    static Result<InotifyWatches> open();

    [[nodiscard]] int fd() const { return fd_.get(); }

    // Watches the directory at `absolute` without following a link; the errno of the failure.
    // A directory already watched keeps its watch: a working-tree directory takes the name it
    // is found under now, a git directory's stays as it was first watched.
    std::expected<void, int> add(const std::string& absolute, WatchedDirectory what);
    [[nodiscard]] const WatchedDirectory* find(int descriptor) const;
    // The system has dropped the watch (its directory is gone).
    void forget(int descriptor);
    // Stops watching the working-tree directory at `relative` (not the root) and everything
    // below it.
    void remove_tree(const std::string& relative);
    void remove_working_tree();

    [[nodiscard]] bool tree_watched(const std::string& relative) const {
        return tree_.contains(relative);
    }
    [[nodiscard]] size_t tree_count() const { return tree_.size(); }
    // Sorted, "" for the root.
    [[nodiscard]] std::vector<std::string> tree_directories() const;

  private:
    explicit InotifyWatches(handle_owners::UniqueFd fd) : fd_(std::move(fd)) {}
    void remove(std::map<std::string, int>::iterator at);

    handle_owners::UniqueFd fd_;
    std::unordered_map<int, WatchedDirectory> by_descriptor_;
    std::map<std::string, int> tree_;
};

} // namespace git_client
