// The walk over git's commit-graph against libgit2's own GIT_SORT_TOPOLOGICAL | GIT_SORT_TIME
// walk, on graphs as git writes them.
#include "core/git_handles.hpp"
#include "repo/commit_graph.hpp"
#include "repo/history_walk.hpp"
#include "repo/snapshot_reference.hpp"
#include "repo/snapshot_steps.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace git_client {
namespace {

using testing::git_line;
using testing::TestRepo;

git_oid oid_of(const std::string& hex) {
    git_oid id;
    EXPECT_EQ(git_oid_fromstr(&id, hex.c_str()), 0) << hex;
    return id;
}

RepositoryPtr open_repository(const TestRepo& repo) {
    git_repository* raw = nullptr;
    EXPECT_EQ(git_repository_open(&raw, repo.path().c_str()), 0);
    return RepositoryPtr(raw);
}

std::vector<std::string> libgit2_window(git_repository* repo, const std::vector<git_oid>& starts,
                                        size_t limit) {
    git_revwalk* raw = nullptr;
    EXPECT_EQ(git_revwalk_new(&raw, repo), 0);
    const RevwalkPtr walk(raw);
    git_revwalk_sorting(walk.get(), GIT_SORT_TOPOLOGICAL | GIT_SORT_TIME);
    for (const git_oid& start : starts)
        EXPECT_EQ(git_revwalk_push(walk.get(), &start), 0);
    std::vector<std::string> ids;
    git_oid id;
    while (ids.size() < limit && git_revwalk_next(&id, walk.get()) == 0)
        ids.push_back(snapshot_steps::oid_hex(id));
    return ids;
}

std::vector<std::string> graph_window(git_repository* repo, const CommitGraph& graph,
                                      const std::vector<git_oid>& starts, size_t limit) {
    const auto walked = walk_with_generations(repo, graph, starts, limit);
    if (!walked) {
        ADD_FAILURE() << "the walk gave up on a sound graph";
        return {};
    }
    std::vector<std::string> ids;
    for (const WalkedCommit& commit : *walked) {
        ids.push_back(snapshot_steps::oid_hex(commit.id));
        EXPECT_NE(commit.commit, nullptr);
    }
    return ids;
}

// HEAD, then every branch in name order: several starts, some inside others' histories.
std::vector<git_oid> branch_starts(const TestRepo& repo) {
    std::vector<git_oid> starts = {oid_of(repo.head_id())};
    std::istringstream refs(repo.git({"for-each-ref", "--format=%(objectname)", "refs/heads"}));
    for (std::string line; std::getline(refs, line);)
        starts.push_back(oid_of(line));
    return starts;
}

struct GraphCase {
    const char* name;
    std::function<void(const TestRepo&, const std::vector<std::string>& ids)> write;
    size_t layers;
    bool corrected_dates;
};

const GraphCase graph_cases[] = {
    {"corrected dates (git's default)",
     [](const TestRepo& repo, const auto&) {
         repo.git({"commit-graph", "write", "--reachable"});
     },
     1, true},
    {"topological levels",
     [](const TestRepo& repo, const auto&) {
         repo.git(
             {"-c", "commitGraph.generationVersion=1", "commit-graph", "write", "--reachable"});
     },
     1, false},
    {"split chain",
     [](const TestRepo& repo, const auto& ids) {
         testing::write_commit_graph_of(repo, ids[599], {"--split"});
         repo.git({"commit-graph", "write", "--split=no-merge", "--reachable"});
     },
     2, true},
    {"commits newer than the graph",
     [](const TestRepo& repo, const auto& ids) { testing::write_commit_graph_of(repo, ids[599]); },
     1, true},
};

TEST(HistoryWalk, SameOrderAsLibgit2OnEveryKindOfGraph) {
    const GitLibrary library;
    for (const GraphCase& c : graph_cases) {
        SCOPED_TRACE(c.name);
        const TestRepo repo("walk");
        const auto ids = testing::import_tangled_history(repo, 1000);
        c.write(repo, ids);
        const RepositoryPtr opened = open_repository(repo);
        const auto graph = CommitGraph::open(repo.path() / ".git" / "objects");
        ASSERT_TRUE(graph.has_value());
        EXPECT_EQ(graph->layer_count(), c.layers);
        EXPECT_EQ(graph->uses_corrected_dates(), c.corrected_dates);

        std::vector<git_oid> starts = branch_starts(repo);
        std::vector<git_oid> reversed(starts.rbegin(), starts.rend());
        std::vector<git_oid> repeated = starts; // a commit pushed twice counts at its last push
        repeated.insert(repeated.end(), starts.begin(), starts.begin() + 3);
        for (const auto& pushes : {starts, reversed, repeated}) {
            for (const size_t limit : {size_t(400), size_t(5000)}) {
                const auto expected = libgit2_window(opened.get(), pushes, limit);
                ASSERT_FALSE(expected.empty());
                EXPECT_EQ(graph_window(opened.get(), *graph, pushes, limit), expected)
                    << limit << " commits from " << pushes.size() << " pushes";
            }
        }
    }
}

// Equal times everywhere: only the heap's shape orders the commits.
TEST(HistoryWalk, TiesFollowLibgit2sHeap) {
    const GitLibrary library;
    const TestRepo repo("ties");
    std::vector<testing::ImportCommit> commits;
    for (int i = 1; i <= 300; ++i) {
        std::vector<int> parents;
        if (i > 2 && i % 3 != 0)
            parents = {i - 1, i - 2};
        else if (i > 1)
            parents = {i - 1};
        commits.push_back({"tie " + std::to_string(i), 1'600'000'000, parents});
    }
    const auto ids = testing::fast_import(repo, commits);
    for (int i = 10; i < 300; i += 37)
        repo.git({"branch", "b" + std::to_string(i), ids[i]});
    repo.git({"commit-graph", "write", "--reachable"});

    const RepositoryPtr opened = open_repository(repo);
    const auto graph = CommitGraph::open(repo.path() / ".git" / "objects");
    ASSERT_TRUE(graph.has_value());
    const std::vector<git_oid> starts = branch_starts(repo);
    EXPECT_EQ(graph_window(opened.get(), *graph, starts, 1000),
              libgit2_window(opened.get(), starts, 1000));
}

} // namespace
} // namespace git_client
