// A page is read by the load's own walk, run past the loaded commits, and labelled from the
// references as they are now: the loaded ids it walks through again show whether the history it
// continues is still the one on disk.
#include "repo/history_pages.hpp"

#include "repo/snapshot_steps.hpp"

#include <algorithm>
#include <limits>

namespace git_client {

using namespace snapshot_steps;

Result<HistoryPage> read_history_after(git_repository* repo, std::span<const std::string> loaded,
                                       size_t count, int64_t now_utc_seconds) {
    std::optional<CommitGraph> graph;
    if (const auto directory = commit_graph_directory(repo))
        graph = open_commit_graph(*directory);
    const CommitGraph* const commits = graph ? &*graph : nullptr;

    // One commit more than asked for tells whether anything follows the page.
    const size_t wanted = std::min(count, std::numeric_limits<size_t>::max() - loaded.size() - 1);
    const size_t end = loaded.size() + wanted + 1;
    HistorySpan span = read_history_span(repo, read_labels(repo, commits), now_utc_seconds, commits,
                                         loaded.size(), end);
    if (!std::ranges::equal(span.passed, loaded))
        return fail("The history changed since it was loaded: reload the repository to see it");

    HistoryPage page;
    page.end = span.commits.size() <= wanted;
    if (!page.end)
        span.commits.resize(wanted);
    page.commits = std::move(span.commits);
    return page;
}

} // namespace git_client
