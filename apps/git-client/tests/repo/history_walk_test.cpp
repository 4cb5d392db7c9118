// The date-ordered walk against `git log --date-order` given the same start commits, over every
// kind of graph git writes and over the objects alone.
#include "core/git_handles.hpp"
#include "git_files/commit_graph.hpp"
#include "repo/history_walk.hpp"
#include "repo/snapshot_reference.hpp"
#include "repo/snapshot_steps.hpp"
#include "support/sandbox.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace git_client {
namespace {

using testing::TestRepo;

// A hex id that does not parse is reported with the text that was given.
git_oid oid_of(const std::string& hex) {
    git_oid id;
    EXPECT_EQ(git_oid_fromstr(&id, hex.c_str()), 0) << hex;
    return id;
}

// Splits on newlines; a trailing newline adds no empty last line, so git's output maps to one
// entry per id.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

RepositoryPtr open_repository(const TestRepo& repo) {
    git_repository* raw = nullptr;
    EXPECT_EQ(git_repository_open(&raw, repo.path().c_str()), 0);
    return RepositoryPtr(raw);
}

// `git log --date-order -{limit} --format=%H {starts...}`.
std::vector<std::string> cli_window(const TestRepo& repo, const std::vector<git_oid>& starts,
                                    size_t limit) {
    // `-N` caps the count and `%H` prints full hashes, one per line, so the output compares
    // directly with the walk's hex ids.
    std::vector<std::string> argv = {"log", "--date-order", "-" + std::to_string(limit),
                                     "--format=%H"};
    for (const git_oid& start : starts)
        argv.push_back(snapshot_steps::oid_hex(start));
    return lines_of(repo.git(argv));
}

std::vector<std::string> walked_window(git_repository* repo, const CommitGraph* graph,
                                       const std::vector<git_oid>& starts,
                                       const std::vector<git_oid>& shallow, size_t limit) {
    // The `shallow` ids are passed through, so boundary commits are known to the walk. A walk that
    // returns nothing is a failure here.
    const auto walked = walk_in_date_order(repo, graph, starts, shallow, limit);
    if (!walked) {
        ADD_FAILURE() << "the walk gave up on a sound repository";
        return {};
    }
    std::vector<std::string> ids;
    for (const WalkedCommit& commit : *walked) {
        ids.push_back(snapshot_steps::oid_hex(commit.id));
        // Every walked commit must carry a loaded commit object besides its id.
        EXPECT_NE(commit.commit, nullptr);
    }
    return ids;
}

// HEAD, then every branch in name order: several starts, some inside others' histories.
std::vector<git_oid> branch_starts(const TestRepo& repo) {
    // HEAD first, then the branches in `for-each-ref` order. HEAD also matches its own branch, so
    // the starts always hold a repeat.
    std::vector<git_oid> starts = {oid_of(repo.head_id())};
    for (const std::string& line :
         lines_of(repo.git({"for-each-ref", "--format=%(objectname)", "refs/heads"})))
        starts.push_back(oid_of(line));
    return starts;
}

// The starts as given, reversed, and with the last three repeated in front: a commit given twice
// takes its first place.
std::vector<std::vector<git_oid>> start_orders(const std::vector<git_oid>& starts) {
    // Needs at least three starts. For starts H, a, b, c the orders are H a b c, then c b a H,
    // then a b c H a b c.
    std::vector<git_oid> reversed(starts.rbegin(), starts.rend());
    std::vector<git_oid> repeated(starts.end() - 3, starts.end());
    repeated.insert(repeated.end(), starts.begin(), starts.end());
    return {starts, reversed, repeated};
}

// Each walk of `repo` from every start order and window size is git's.
void expect_git_order(const TestRepo& repo, const CommitGraph* graph,
                      const std::vector<git_oid>& starts) {
    const RepositoryPtr opened = open_repository(repo);
    for (const auto& order : start_orders(starts)) {
        // 400 cuts the walk short; 5000 exceeds the 1000 imported commits, so the whole history is
        // walked.
        for (const size_t limit : {size_t(400), size_t(5000)}) {
            const auto expected = cli_window(repo, order, limit);
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(walked_window(opened.get(), graph, order, {}, limit), expected)
                << limit << " commits from " << order.size() << " starts";
        }
    }
}

struct GraphCase {
    const char* name;
    std::function<void(const TestRepo&, const std::vector<std::string>& ids)> write;
    // How many graph files `CommitGraph::open` must find: one for a single file, two for a split
    // chain.
    size_t layers; // 0: no graph
    // Whether the graph stores corrected commit dates; git writes them unless
    // `generationVersion=1` asks for topological levels.
    bool corrected_dates;
};

const GraphCase graph_cases[] = {
    {"no graph", [](const TestRepo&, const auto&) {}, 0, false},
    {"corrected dates (git's default)",
     [](const TestRepo& repo, const auto&) {
         repo.git({"commit-graph", "write", "--reachable"});
     },
     1, true},
    {"topological levels",
     [](const TestRepo& repo, const auto&) {
         // Generation version 1 makes git write topological levels, so the walk must order commits
         // correctly with those as well.
         repo.git(
             {"-c", "commitGraph.generationVersion=1", "commit-graph", "write", "--reachable"});
     },
     1, false},
    {"split chain",
     [](const TestRepo& repo, const auto& ids) {
         // The first split layer covers what `ids[599]` reaches; `--split=no-merge` then adds a
         // second layer and keeps the two from being merged, which gives the expected layer count
         // of two.
         testing::write_commit_graph_of(repo, ids[599], {"--split"});
         repo.git({"commit-graph", "write", "--split=no-merge", "--reachable"});
     },
     2, true},
    {"commits newer than the graph",
     [](const TestRepo& repo, const auto& ids) { testing::write_commit_graph_of(repo, ids[599]); },
     1, true},
};

TEST(HistoryWalk, SameOrderAsGitOnEveryKindOfGraph) {
    const GitLibrary library;
    for (const GraphCase& c : graph_cases) {
        SCOPED_TRACE(c.name);
        const TestRepo repo("walk");
        const auto ids = testing::import_tangled_history(repo, 1000);
        c.write(repo, ids);
        // No graph file gives an empty result, and the walk then runs over the objects alone.
        const auto graph = CommitGraph::open(repo.path() / ".git" / "objects");
        ASSERT_EQ(graph.has_value(), c.layers > 0);
        if (graph) {
            EXPECT_EQ(graph->layer_count(), c.layers);
            EXPECT_EQ(graph->uses_corrected_dates(), c.corrected_dates);
        }
        expect_git_order(repo, graph ? &*graph : nullptr, branch_starts(repo));
    }
}

// A walk taken in parts of any size gives, part after part, the commits of one walk.
TEST(HistoryWalk, PartsJoinUpToOneWalk) {
    const GitLibrary library;
    const TestRepo repo("parts");
    testing::import_tangled_history(repo, 1000);
    const std::vector<git_oid> starts = branch_starts(repo);
    const std::vector<std::string> expected = cli_window(repo, starts, 5000);
    const RepositoryPtr opened = open_repository(repo);
    for (const bool with_graph : {false, true}) {
        if (with_graph)
            repo.git({"commit-graph", "write", "--reachable"});
        const auto graph = CommitGraph::open(repo.path() / ".git" / "objects");
        ASSERT_EQ(graph.has_value(), with_graph);
        for (const size_t part : {size_t(1), size_t(7), size_t(400)}) {
            SCOPED_TRACE(std::to_string(part) + (with_graph ? " with a graph" : " from objects"));
            // One walk object resumes across calls to `next`. A part shorter than asked ends it.
            // For example, with 1000 commits, parts of 400 come back as 400, 400 and 200, while
            // parts of 1 need a last call that returns nothing.
            DateOrderWalk walk(opened.get(), graph ? &*graph : nullptr, starts, {});
            std::vector<std::string> joined;
            for (bool ended = false; !ended;) {
                const auto walked = walk.next(part);
                ASSERT_TRUE(walked.has_value());
                ended = walked->size() < part;
                for (const WalkedCommit& commit : *walked)
                    joined.push_back(snapshot_steps::oid_hex(commit.id));
            }
            EXPECT_EQ(joined, expected);
        }
    }
}

// Equal times everywhere: only git's tie rule (first in, first out) orders the commits.
TEST(HistoryWalk, TiesFollowGit) {
    const GitLibrary library;
    const TestRepo repo("ties");
    (void)testing::import_tied_lines(repo, 300);

    {
        SCOPED_TRACE("no graph");
        // The tied history is first walked from the objects, then again after a graph is written,
        // so both paths apply the tie rule.
        expect_git_order(repo, nullptr, branch_starts(repo));
    }
    repo.git({"commit-graph", "write", "--reachable"});
    const auto graph = CommitGraph::open(repo.path() / ".git" / "objects");
    ASSERT_TRUE(graph.has_value());
    expect_git_order(repo, &*graph, branch_starts(repo));
}

// A shallow clone's boundary commits are roots: their parents are not in the clone.
TEST(HistoryWalk, ShallowBoundaryEndsTheWalk) {
    const GitLibrary library;
    const TestRepo origin("deep");
    testing::import_tangled_history(origin, 300);
    const TestRepo repo = TestRepo::at(testing::make_temp_dir("shallow"));
    // `--depth 7` across every branch leaves several boundary commits listed in `.git/shallow`.
    repo.git({"clone", "-q", "--no-single-branch", "--depth", "7",
              "file://" + origin.path().string(), "."});
    std::vector<git_oid> shallow;
    for (const std::string& line : lines_of(repo.read(".git/shallow")))
        shallow.push_back(oid_of(line));
    ASSERT_GT(shallow.size(), 1u);

    std::vector<git_oid> starts = {oid_of(repo.head_id())};
    for (const std::string& line :
         lines_of(repo.git({"for-each-ref", "--format=%(objectname)", "refs/remotes"})))
        starts.push_back(oid_of(line));
    const RepositoryPtr opened = open_repository(repo);
    const auto expected = cli_window(repo, starts, 400);
    // Given the boundary list, the walk treats those commits as roots and ends where git does.
    EXPECT_EQ(walked_window(opened.get(), nullptr, starts, shallow, 400), expected);
    // Without the list, the walk goes on to parents the clone lacks, and must give no result.
    EXPECT_FALSE(walk_in_date_order(opened.get(), nullptr, starts, {}, 400).has_value())
        << "past the boundary there is nothing to read";
}

} // namespace
} // namespace git_client
