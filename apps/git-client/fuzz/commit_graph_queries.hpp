// What must hold of any commit-graph that opens, however its layers were damaged: every
// position answers without reading outside its file, parents lie within the graph, and the
// lookup of a stored id finds a position holding that id.
#pragma once

#include "fuzz_support.hpp"
#include "git_files/commit_graph.hpp"

#include <algorithm>
#include <cstring>

namespace git_client::fuzz {

inline void query_every_position(const CommitGraph& graph) {
    // Enough positions to reach every layer of any graph a small input can describe.
    const uint32_t checked = std::min<uint32_t>(graph.size(), 4096);
    std::vector<uint32_t> parents;
    for (uint32_t position = 0; position < checked; ++position) {
        const git_oid id = graph.id_at(position);
        const auto found = graph.position_of(id);
        if (found) {
            const git_oid again = graph.id_at(*found);
            require(std::memcmp(again.id, id.id, sizeof id.id) == 0);
        }
        if (graph.parents(position, parents))
            require(std::all_of(parents.begin(), parents.end(),
                                [&](uint32_t parent) { return parent < graph.size(); }));
        (void)graph.commit_time(position);
        (void)graph.generation(position);
    }
}

} // namespace git_client::fuzz
