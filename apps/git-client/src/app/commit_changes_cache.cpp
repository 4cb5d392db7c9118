/*
 * Keeps the change views of recent commits in a deque ordered from least to most recently shown,
 * capped at `capacity`; entry() both finds an entry and promotes it, dropping the front entry when
 * the cache is full. Messages from the background reader arrive through the take() overloads. A
 * files part that starts at 0 creates or resets its commit's entry, and later parts are appended
 * only if they continue exactly where the stored files end. Diff reads and failures go only into
 * entries that are still kept.
 */
#include "app/commit_changes_cache.hpp"

#include <algorithm>

namespace git_client {

// Builds a complete view straight from the commit's own file list. No diffs are filled in, and the
// parent count comes from the commit's parents.
CommitChangesView carried_changes(const CommitSummary& commit) {
    CommitChangesView view;
    view.parent_count = commit.parents.size();
    view.complete = true;
    for (const ChangeEntry& entry : commit.files)
        view.files.push_back(
            {entry.path, entry.old_path, entry.additions, entry.deletions, entry.kind, false});
    return view;
}

// A linear search, which is enough for at most `capacity` entries.
const CommitChangesView* CommitChangesCache::find(std::string_view commit) const {
    const auto found =
        std::ranges::find_if(entries_, [&](const auto& entry) { return entry.first == commit; });
    return found == entries_.end() ? nullptr : &found->second;
}

// The const_cast only removes the const that std::as_const added, since `*this` itself is
// non-const here.
CommitChangesView* CommitChangesCache::find_mutable(std::string_view commit) {
    return const_cast<CommitChangesView*>(std::as_const(*this).find(commit));
}

// A hit moves the entry to the back unless it is already there. A miss with the cache full evicts
// the front entry first, so the ninth distinct commit pushes out the one shown longest ago.
CommitChangesView& CommitChangesCache::entry(const std::string& commit) {
    const auto found =
        std::ranges::find_if(entries_, [&](const auto& entry) { return entry.first == commit; });
    if (found != entries_.end()) {
        if (found + 1 != entries_.end()) {
            auto moved = std::move(*found);
            entries_.erase(found);
            entries_.push_back(std::move(moved));
        }
        return entries_.back().second;
    }
    if (entries_.size() == capacity)
        entries_.pop_front();
    return entries_.emplace_back(commit, CommitChangesView{}).second;
}

void CommitChangesCache::take(CommitFilesPart part) {
    // Only a first part may create an entry; a later part for an evicted commit finds nothing and
    // is dropped.
    CommitChangesView* view = part.first == 0 ? &entry(part.commit) : find_mutable(part.commit);
    if (!view)
        return;
    // A first part restarts the reading, so any files and failure from an earlier reading are
    // discarded.
    if (part.first == 0) {
        view->files.clear();
        view->failure.reset();
    }
    // A part that does not continue what is there belongs to an earlier reading of the commit.
    if (part.first != view->files.size())
        return;
    // `complete` takes the part's own flag, so the last part of a commit is what marks it
    // complete.
    view->parent_count = part.parent_count;
    view->files.insert(view->files.end(), std::make_move_iterator(part.files.begin()),
                       std::make_move_iterator(part.files.end()));
    view->complete = part.complete;
}

// A successful read removes any earlier failure recorded for the same file index.
void CommitChangesCache::take(CommitDiffRead read) {
    if (CommitChangesView* view = find_mutable(read.commit)) {
        view->diff_failures.erase(read.file);
        view->diffs.insert_or_assign(read.file, std::move(read.diff));
    }
}

// A failure to read the files marks the view complete, so no more parts are waited for. A diff
// failure is recorded against its own file index only.
void CommitChangesCache::take(const CommitWorkFailed& failed) {
    CommitChangesView* view = find_mutable(failed.commit);
    if (!view)
        return;
    if (failed.work == CommitWork::Files) {
        view->failure = failed.text;
        view->complete = true;
    } else if (failed.work == CommitWork::Diff) {
        view->diff_failures.insert_or_assign(failed.file, failed.text);
    }
}

} // namespace git_client
