#include "repo/model.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

CommitSummary commit(std::string id, std::vector<std::string> parents) {
    CommitSummary c;
    c.id = std::move(id);
    c.parents = std::move(parents);
    return c;
}

TEST(HistoryGraph, EmptyAndSingleCommitUseOneLane) {
    std::vector<CommitSummary> none;
    EXPECT_EQ(compute_graph(none), (HistoryGraph{{}, {}, 1}));

    std::vector<CommitSummary> one = {commit("a", {"outside"})};
    EXPECT_EQ(compute_graph(one), (HistoryGraph{{0}, {}, 1}));
}

TEST(HistoryGraph, MergeOpensASecondLaneAndFreesIt) {
    // m merges f into b; both descend from r, which stays on the lane that waited for it first.
    std::vector<CommitSummary> rows = {
        commit("m", {"b", "f"}),
        commit("f", {"r"}),
        commit("b", {"r"}),
        commit("r", {}),
    };
    const HistoryGraph graph = compute_graph(rows);
    EXPECT_EQ(graph.lanes, (std::vector<uint64_t>{0, 1, 0, 1}));
    EXPECT_EQ(graph.edges, (std::vector<GraphEdge>{
                               {0, 0, 2, 0}, // m -> b on the first lane
                               {0, 0, 1, 1}, // m -> f on a new lane
                               {1, 1, 3, 1}, // f -> r keeps f's lane waiting for r
                               {2, 0, 3, 1}, // b -> r joins the lane already waiting for r
                           }));
    EXPECT_EQ(graph.width, 2u);
    EXPECT_EQ(rows[1].lane, 1u);
}

TEST(HistoryGraph, ParentsOutsideTheWindowGiveNoEdges) {
    std::vector<CommitSummary> rows = {commit("c", {"b"}), commit("b", {"gone"})};
    const HistoryGraph graph = compute_graph(rows);
    EXPECT_EQ(graph.edges, (std::vector<GraphEdge>{{0, 0, 1, 0}}));
    EXPECT_EQ(graph.width, 1u);
}

} // namespace
} // namespace git_client
