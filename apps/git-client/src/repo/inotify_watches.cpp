#include "repo/inotify_watches.hpp"

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <utility>

namespace git_client {
namespace {

// Reading is never a change: no access, open or close-without-write. IN_MODIFY catches a file
// held open and written in place, IN_CLOSE_WRITE the end of every other write.
constexpr uint32_t watched_events = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB |
                                    IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                    IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

} // namespace

Result<InotifyWatches> InotifyWatches::open() {
    handle_owners::UniqueFd fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!fd)
        return fail(std::string("cannot watch for changes: ") + std::strerror(errno));
    return InotifyWatches(std::move(fd));
}

std::expected<void, int> InotifyWatches::add(const std::string& absolute, WatchedDirectory what) {
    const int descriptor = inotify_add_watch(fd_.get(), absolute.c_str(), watched_events);
    if (descriptor < 0)
        return std::unexpected(errno);
    if (const auto known = by_descriptor_.find(descriptor); known != by_descriptor_.end()) {
        // A working-tree directory found under another name was moved while its events were
        // lost: it is known by the name it has now.
        if (known->second.area == WatchArea::WorkingTree && what.area == WatchArea::WorkingTree) {
            tree_.erase(known->second.relative);
            tree_.insert_or_assign(what.relative, descriptor);
            known->second.relative = std::move(what.relative);
        }
        return {};
    }
    if (what.area == WatchArea::WorkingTree)
        tree_.emplace(what.relative, descriptor);
    by_descriptor_.emplace(descriptor, std::move(what));
    return {};
}

const WatchedDirectory* InotifyWatches::find(int descriptor) const {
    const auto found = by_descriptor_.find(descriptor);
    return found == by_descriptor_.end() ? nullptr : &found->second;
}

void InotifyWatches::forget(int descriptor) {
    const auto found = by_descriptor_.find(descriptor);
    if (found == by_descriptor_.end())
        return;
    if (found->second.area == WatchArea::WorkingTree) {
        // The path may name a newer watch by now, after a directory moved onto it.
        const auto path = tree_.find(found->second.relative);
        if (path != tree_.end() && path->second == descriptor)
            tree_.erase(path);
    }
    by_descriptor_.erase(found);
}

void InotifyWatches::remove(std::map<std::string, int>::iterator at) {
    inotify_rm_watch(fd_.get(), at->second);
    by_descriptor_.erase(at->second);
    tree_.erase(at);
}

void InotifyWatches::remove_tree(const std::string& relative) {
    if (const auto self = tree_.find(relative); self != tree_.end())
        remove(self);
    const std::string prefix = relative + "/";
    for (auto at = tree_.lower_bound(prefix); at != tree_.end() && at->first.starts_with(prefix);)
        remove(at++);
}

void InotifyWatches::remove_working_tree() {
    while (!tree_.empty())
        remove(tree_.begin());
}

std::vector<std::string> InotifyWatches::tree_directories() const {
    std::vector<std::string> directories;
    directories.reserve(tree_.size());
    for (const auto& [relative, descriptor] : tree_)
        directories.push_back(relative);
    return directories;
}

} // namespace git_client
