// What the window knows of the changes of the last few commits it showed: the files read so far
// and the diffs opened, filled from the background reader's messages. Commits do not change, so
// an entry stays right until the repository itself is replaced, which empties the cache.
#pragma once

#include "repo/commit_worker.hpp"
#include "repo/model.hpp"

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace git_client {

struct CommitChangesView {
    size_t parent_count = 0;
    std::vector<CommitFile> files; // in git's order, as far as read
    bool complete = false;
    std::optional<std::string> failure; // the files could not be read
    std::map<size_t, FileDiff> diffs;
    std::map<size_t, std::string> diff_failures;
};

// The changes a commit carries itself, complete: the demonstration's commits list their files.
[[nodiscard]] CommitChangesView carried_changes(const CommitSummary& commit);

class CommitChangesCache {
  public:
    // Commits kept; the one shown least recently goes first.
    static constexpr size_t capacity = 8;

    [[nodiscard]] const CommitChangesView* find(std::string_view commit) const;
    // The entry of `commit`, made when missing, now the most recently shown.
    CommitChangesView& entry(const std::string& commit);
    void clear() { entries_.clear(); }

    // A message of the reader into the entry of its commit; a message of a commit no longer kept
    // is dropped, except a first part, which the reader sends for the commit just asked for.
    void take(CommitFilesPart part);
    void take(CommitDiffRead read);
    void take(const CommitWorkFailed& failed);

  private:
    CommitChangesView* find_mutable(std::string_view commit);

    std::deque<std::pair<std::string, CommitChangesView>> entries_; // least recent first
};

} // namespace git_client
