// The history window in `git log --date-order` order, found from a commit-graph's generation
// numbers without visiting the whole history, or from the commit objects when there is no graph.
#pragma once

#include "core/git_handles.hpp"
#include "git_files/commit_graph.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace git_client {

struct WalkedCommit {
    git_oid id;
    CommitPtr commit; // read to be summarised (and to check the graph against the object)
    bool shallow;     // walked without the parents a shallow clone lacks, as git shows it
};

// git's --date-order walk from `starts`, as walk_in_date_order describes it, taken in parts: each
// call of `next` goes on where the last one stopped, so that the parts together are the commits
// one walk of their total length gives. The repository and the graph must outlive it.
class DateOrderWalk {
  public:
    DateOrderWalk(git_repository* repo, const CommitGraph* graph, std::vector<git_oid> starts,
                  const std::vector<git_oid>& shallow);
    DateOrderWalk(DateOrderWalk&&) noexcept;
    DateOrderWalk& operator=(DateOrderWalk&&) noexcept;
    ~DateOrderWalk();

    // The next `count` commits, fewer at the end of the history; absent, now and on every later
    // call, once the walk cannot be trusted.
    [[nodiscard]] std::optional<std::vector<WalkedCommit>> next(size_t count);

  private:
    class Walk;
    std::unique_ptr<Walk> walk_;
};

// The first `limit` commits `git log --date-order` shows when given `starts` (commit ids, in
// command-line order; a repeated one counts at its first place). Commits listed in `shallow` are
// walked as roots, as git walks a shallow clone's boundary. Commits missing from `graph`, or all
// of them without one, are read from the object database. Absent when the walk cannot be
// trusted: a graph whose generations do not grow from parent to child or whose stored times or
// parents differ from the objects, or a commit that cannot be read.
[[nodiscard]] std::optional<std::vector<WalkedCommit>>
walk_in_date_order(git_repository* repo, const CommitGraph* graph,
                   const std::vector<git_oid>& starts, const std::vector<git_oid>& shallow,
                   size_t limit);

} // namespace git_client
