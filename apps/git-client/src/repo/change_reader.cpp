/*
 * Turns inotify events into a ChangeScope and keeps the watched directories in step with what the
 * window shows. The constructor watches each git directory and then the working tree from its
 * root. read_queued drains the descriptor, handles every event, and only then runs finish_batch,
 * which reloads the index or rescans when events asked for it. Working-tree directories are
 * watched only when the filter shows them, and the whole tree is given up once the count passes
 * max_directories or the kernel runs out of watches; git directories keep their watches either
 * way.
 */
#include "repo/change_reader.hpp"

#include "repo/directory_entries.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace git_client {
namespace {

std::string without_trailing_slash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string joined(const std::string& directory, std::string_view name) {
    // An empty directory stands for the root: "" and "src" give "src", while "lib" and "src" give
    // "lib/src".
    return directory.empty() ? std::string(name) : directory + "/" + std::string(name);
}

std::string absolute_in(const std::string& root, const std::string& relative) {
    // An empty relative path is the root itself, with no trailing "/".
    return relative.empty() ? root : root + "/" + relative;
}

std::string_view name_of(const inotify_event& event) {
    // The name is padded with NULs to the event's length.
    return event.len == 0 ? std::string_view() : std::string_view(event.name);
}

// A rename of a watched name sends IN_MOVED_FROM to its old parent and IN_MOVED_TO to its new one,
// so it is both a departure and an arrival.
constexpr uint32_t arrivals = IN_CREATE | IN_MOVED_TO;
constexpr uint32_t departures = IN_DELETE | IN_MOVED_FROM;

} // namespace

Result<ChangeReader> ChangeReader::open(RepositoryPtr repo, size_t max_directories) {
    if (git_repository_is_bare(repo.get()))
        return fail("a bare repository has no working tree to watch");
    std::string workdir = without_trailing_slash(git_repository_workdir(repo.get()));
    const std::string own = without_trailing_slash(git_repository_path(repo.get()));
    const std::string common = without_trailing_slash(git_repository_commondir(repo.get()));
    std::vector<GitDir> git_dirs;
    // In a main worktree the git directory and the common directory are one, watched once with
    // role Both; a linked worktree has its own git directory and the shared one, watched
    // separately.
    if (own == common) {
        git_dirs.push_back({own, GitDirRole::Both});
    } else {
        git_dirs.push_back({own, GitDirRole::Own});
        git_dirs.push_back({common, GitDirRole::Common});
    }
    auto filter = WorkingTreeFilter::open(std::move(repo));
    if (!filter)
        return std::unexpected(std::move(filter.error()).context("cannot watch " + workdir));
    // A system without inotify (or out of instances) leaves the watcher to its timer.
    auto watches = InotifyWatches::open();
    // Failing to open inotify is not an error: `opened` stays empty and the reader is built with
    // no watches.
    std::optional<InotifyWatches> opened;
    if (watches)
        opened.emplace(std::move(*watches));
    return ChangeReader(std::move(opened), std::move(*filter), std::move(workdir),
                        std::move(git_dirs), max_directories);
}

ChangeReader::ChangeReader(std::optional<InotifyWatches> watches, WorkingTreeFilter filter,
                           std::string workdir, std::vector<GitDir> git_dirs,
                           size_t max_directories)
    : watches_(std::move(watches)), filter_(std::move(filter)), workdir_(std::move(workdir)),
      git_dirs_(std::move(git_dirs)), max_directories_(max_directories) {
    // With no watches nothing is set up and watching_tree_ stays false.
    if (!watches_)
        return;
    for (size_t which = 0; which < git_dirs_.size(); ++which)
        watch_git_dir(which, "");
    // Set before the walk because watch_tree loops only while it is true; give_up_tree can clear
    // it partway through.
    watching_tree_ = true;
    watch_tree("");
}

std::vector<std::string> ChangeReader::watched_directories() const {
    return watches_ ? watches_->tree_directories() : std::vector<std::string>{};
}

ChangeScope ChangeReader::read_queued() {
    if (!watches_)
        return ChangeScope::None;
    // Events have variable length, a header followed by `len` name bytes; the alignment lets the
    // buffer be read as inotify_event records.
    alignas(inotify_event) std::array<char, 64 * 1024> buffer{};
    ChangeScope changed = ChangeScope::None;
    while (true) {
        const ssize_t length = ::read(watches_->fd(), buffer.data(), buffer.size());
        // An interrupted read is retried; any other error or an empty read ends the drain.
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // ChangeScope is ordered, so the maximum keeps the widest change seen in the batch.
            changed = std::max(changed, handle(*event));
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    // Deferred work runs once per drain, so a burst of index writes reloads the index a single
    // time.
    finish_batch();
    return changed;
}

ChangeScope ChangeReader::handle(const inotify_event& event) {
    if (event.mask & IN_Q_OVERFLOW) {
        // Events were lost, directories made meanwhile and git's own files among them.
        rescan_wanted_ = true;
        return ChangeScope::Repository;
    }
    if (event.mask & IN_IGNORED) {
        // IN_IGNORED means the kernel dropped the watch, as when its directory was deleted; the
        // table stops mapping that descriptor.
        watches_->forget(event.wd);
        return ChangeScope::None;
    }
    const WatchedDirectory* found = watches_->find(event.wd);
    if (found == nullptr)
        return ChangeScope::None; // a watch dropped while its events were queued
    // Handling can add or drop watches, which moves the table's entries.
    const WatchedDirectory directory = *found;
    if (directory.area != WatchArea::WorkingTree)
        return handle_git_dir(directory, event);
    return handle_tree(directory, event) ? ChangeScope::Changes : ChangeScope::None;
}

bool ChangeReader::handle_tree(const WatchedDirectory& directory, const inotify_event& event) {
    const std::string_view name = name_of(event);
    // An event without a name concerns the watched directory itself; only its deletion or move
    // counts as a change.
    if (name.empty())
        return (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) != 0;
    // A .git entry in the tree is never followed here; git directories have their own watches.
    if (name == ".git")
        return false;
    const std::string relative = joined(directory.relative, name);
    const bool is_directory = (event.mask & IN_ISDIR) != 0;
    // The directory's watches follow it wherever it went; they are made again under its new
    // name if it arrives in the tree.
    if (is_directory && (event.mask & departures))
        watches_->remove_tree(relative);
    if (name == ".gitignore") {
        // A changed .gitignore can show or hide anything, so the whole tree is rescanned at the
        // end of the batch.
        rescan_wanted_ = true;
        return true;
    }
    if (!filter_.shown(relative, is_directory))
        return false;
    // A newly arrived directory is walked only while the tree is still watched, so giving up is
    // not undone by later events.
    if (is_directory && (event.mask & arrivals) && watching_tree_)
        watch_tree(relative);
    return true;
}

ChangeScope ChangeReader::handle_git_dir(const WatchedDirectory& directory,
                                         const inotify_event& event) {
    const std::string_view name = name_of(event);
    if (name.empty())
        return ChangeScope::None;
    const std::string relative = joined(directory.relative, name);
    if ((event.mask & IN_ISDIR) && (event.mask & arrivals) &&
        git_dir_directory_watched(relative, directory.role))
        watch_git_dir(directory.git_dir, relative);
    // Checked before git_dir_change_matters so that ignore changes trigger a rescan even when the
    // change itself is not reported.
    if (git_dir_change_alters_ignores(relative, directory.role))
        rescan_wanted_ = true;
    if (!git_dir_change_matters(relative, directory.role))
        return ChangeScope::None;
    // "index" is relative to the git directory; its change is handled at the end of the batch,
    // every other relevant git file widens the scope to Repository.
    if (relative != "index")
        return ChangeScope::Repository;
    index_changed_ = true;
    return ChangeScope::Changes;
}

void ChangeReader::finish_batch() {
    // std::exchange clears each flag as it is read, so the next batch starts clean.
    if (std::exchange(index_changed_, false)) {
        filter_.reload_index();
        // A reloaded index can name tracked directories that were not watched yet; they are walked
        // now.
        watch_tracked_directories();
    }
    if (std::exchange(rescan_wanted_, false)) {
        // Git directories are walked again too, to catch directories made while events were lost.
        for (size_t which = 0; which < git_dirs_.size(); ++which)
            watch_git_dir(which, "");
        rescan_tree();
    }
}

void ChangeReader::watch_tree(const std::string& relative, std::vector<std::string>* visited) {
    // The walk is depth-first with an explicit stack, so deep trees do not grow the call stack.
    std::vector<std::string> pending{relative};
    while (!pending.empty() && watching_tree_) {
        const std::string current = std::move(pending.back());
        pending.pop_back();
        if (visited != nullptr)
            visited->push_back(current);
        const std::string absolute = absolute_in(workdir_, current);
        // Watched before it is listed, so that nothing written into it meanwhile goes unseen.
        if (!watches_->tree_watched(current)) {
            const auto added =
                watches_->add(absolute, {WatchArea::WorkingTree, GitDirRole::Both, 0, current});
            // ENOSPC means the kernel's watch limit is reached; the tree is abandoned whole rather
            // than watched in part.
            if (!added && added.error() == ENOSPC) {
                give_up_tree();
                return;
            }
            if (!added)
                continue; // gone already, or not readable: nothing in it can be seen
            // Checked after each new watch, so the count exceeds max_directories by one just
            // before everything is dropped.
            if (watches_->tree_count() > max_directories_) {
                give_up_tree();
                return;
            }
        }
        for (const DirectoryEntry& entry : directory_entries(absolute)) {
            if (!entry.directory || entry.name == ".git")
                continue;
            std::string below = joined(current, entry.name);
            // Only shown directories are descended into, so ignored subtrees get no watches.
            if (filter_.shown(below, true))
                pending.push_back(std::move(below));
        }
    }
}

void ChangeReader::rescan_tree() {
    if (!watching_tree_)
        return;
    std::vector<std::string> visited;
    // `visited` receives every directory the walk reaches, whether it was watched before or newly
    // added.
    watch_tree("", &visited);
    if (!watching_tree_)
        return;
    // Sorted for binary_search: any watched directory the walk no longer reached, now ignored or
    // gone, loses its watch.
    std::ranges::sort(visited);
    for (const std::string& watched : watches_->tree_directories())
        if (!std::ranges::binary_search(visited, watched))
            watches_->remove_tree(watched);
}

void ChangeReader::watch_tracked_directories() {
    if (!watching_tree_)
        return;
    for (const std::string& directory : filter_.tracked_directories())
        if (!watches_->tree_watched(directory))
            watch_tree(directory);
}

void ChangeReader::give_up_tree() {
    watching_tree_ = false;
    // Only working-tree watches go; git-directory watches stay, so HEAD, references and the index
    // are still reported.
    watches_->remove_working_tree();
}

void ChangeReader::watch_git_dir(size_t which, const std::string& relative) {
    const GitDir& git_dir = git_dirs_[which];
    const std::string absolute = absolute_in(git_dir.path, relative);
    // A directory that cannot be watched is not listed, so nothing below it gets watched either.
    if (!watches_->add(absolute, {WatchArea::GitDir, git_dir.role, which, relative}))
        return;
    for (const DirectoryEntry& entry : directory_entries(absolute)) {
        const std::string below = joined(relative, entry.name);
        if (entry.directory && git_dir_directory_watched(below, git_dir.role))
            watch_git_dir(which, below);
    }
}

} // namespace git_client
