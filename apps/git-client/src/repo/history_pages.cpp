// A page is read by the load's own walk, run on past the loaded commits, and labelled from the
// references as they are now. The loaded ids the walk passes show whether the history it goes on
// with is still the one the window shows.
#include "repo/history_pages.hpp"

#include "repo/history_walk.hpp"
#include "repo/snapshot_steps.hpp"

#include <algorithm>
#include <limits>
#include <optional>

namespace git_client {

using namespace snapshot_steps;

namespace {

struct Walked {
    git_oid id;
    std::string hex;
    CommitPtr commit; // until a page has summarised it
    bool shallow;
};

bool same_ids(const std::vector<git_oid>& a, const std::vector<git_oid>& b) {
    return std::ranges::equal(
        a, b, [](const git_oid& x, const git_oid& y) { return git_oid_equal(&x, &y) != 0; });
}

Result<HistoryPage> changed_history() {
    return fail("The history changed since it was loaded: reload the repository to see it");
}

} // namespace

struct HistoryPageReader::State {
    explicit State(git_repository* repository) : repo(repository) {}

    git_repository* repo;
    bool graph_opened = false;
    std::unique_ptr<CommitGraph> graph; // where the walk can keep pointing at it
    std::vector<git_oid> starts;
    std::vector<git_oid> shallow;
    std::optional<DateOrderWalk> walk;
    bool walk_uses_graph = false;
    bool walk_ended = false;
    // Neither walk could be trusted: pages come from libgit2's revwalk, as the load's did.
    bool by_revwalk = false;
    std::vector<Walked> walked;

    void open_graph() {
        graph_opened = true;
        if (const auto directory = commit_graph_directory(repo))
            if (auto opened = open_commit_graph(*directory)) {
                graph = std::make_unique<CommitGraph>(std::move(*opened));
                // A page's walk counts the children of every commit above it: tens of thousands
                // of reads of the graph, each a system call while it stays on disk.
                graph->hold_in_memory();
            }
    }

    void restart_walk(bool with_graph) {
        walk_uses_graph = with_graph && graph;
        walk.emplace(repo, walk_uses_graph ? graph.get() : nullptr, starts, shallow);
        walk_ended = false;
        walked.clear();
    }

    // Walks on until `end` commits are known or the history ends. As the load does, a walk
    // through the graph that cannot be trusted is done again from the objects; false when that
    // cannot be trusted either.
    bool walk_to(size_t end) {
        while (!walk_ended && walked.size() < end) {
            const size_t asked = end - walked.size();
            auto more = walk->next(asked);
            if (!more) {
                if (!walk_uses_graph)
                    return false;
                restart_walk(false);
                continue;
            }
            walk_ended = more->size() < asked;
            for (WalkedCommit& commit : *more)
                walked.push_back(
                    {commit.id, oid_hex(commit.id), std::move(commit.commit), commit.shallow});
        }
        return true;
    }

    Result<HistoryPage> page_by_revwalk(std::span<const std::string> loaded, size_t wanted,
                                        const LabelMap& labels, int64_t now_utc_seconds) {
        HistorySpan span = read_history_span_by_revwalk(repo, labels, now_utc_seconds,
                                                        loaded.size(), loaded.size() + wanted + 1);
        if (!std::ranges::equal(span.passed, loaded))
            return changed_history();
        HistoryPage page;
        page.end = span.commits.size() <= wanted;
        if (!page.end)
            span.commits.resize(wanted);
        page.commits = std::move(span.commits);
        return page;
    }
};

HistoryPageReader::HistoryPageReader(git_repository* repo)
    : state_(std::make_unique<State>(repo)) {}

HistoryPageReader::~HistoryPageReader() = default;

Result<HistoryPage> HistoryPageReader::read_after(std::span<const std::string> loaded, size_t count,
                                                  int64_t now_utc_seconds) {
    State& s = *state_;
    if (!s.graph_opened)
        s.open_graph();
    const CommitGraph* const graph = s.graph.get();
    const LabelMap labels = read_labels(s.repo, graph);
    std::vector<git_oid> starts = start_commits(s.repo, graph);
    std::vector<git_oid> shallow = shallow_commits(s.repo);
    if (!s.walk || !same_ids(starts, s.starts) || !same_ids(shallow, s.shallow)) {
        s.starts = std::move(starts);
        s.shallow = std::move(shallow);
        s.by_revwalk = false;
        s.restart_walk(true);
    }

    // One commit more than asked for tells whether anything follows the page.
    const size_t wanted = std::min(count, std::numeric_limits<size_t>::max() - loaded.size() - 1);
    const size_t end = loaded.size() + wanted;
    if (s.by_revwalk || !s.walk_to(end + 1)) {
        s.by_revwalk = true;
        return s.page_by_revwalk(loaded, wanted, labels, now_utc_seconds);
    }
    if (s.walked.size() < loaded.size() ||
        !std::ranges::equal(loaded, std::span(s.walked).first(loaded.size()), {}, {}, &Walked::hex))
        return changed_history();

    HistoryPage page;
    page.end = s.walked.size() <= end;
    const size_t stop = std::min(s.walked.size(), end);
    page.commits.reserve(stop - loaded.size());
    for (size_t i = loaded.size(); i < stop; ++i) {
        Walked& walked = s.walked[i];
        CommitPtr commit = std::move(walked.commit);
        if (!commit) { // a page asked for again
            git_commit* raw = nullptr;
            if (git_commit_lookup(&raw, s.repo, &walked.id) != 0)
                return fail("A commit of the history cannot be read");
            commit.reset(raw);
        }
        page.commits.push_back(
            summarise(commit.get(), walked.id, walked.shallow, labels, now_utc_seconds));
    }
    return page;
}

Result<HistoryPage> read_history_after(git_repository* repo, std::span<const std::string> loaded,
                                       size_t count, int64_t now_utc_seconds) {
    return HistoryPageReader(repo).read_after(loaded, count, now_utc_seconds);
}

} // namespace git_client
