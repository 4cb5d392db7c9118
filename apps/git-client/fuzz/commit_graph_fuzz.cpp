// A single commit-graph file of any bytes (its trailing checksum made right, so that the
// structure is what is tried): it opens or is refused, and one that opens answers every query.
#include "commit_graph_queries.hpp"

#include <filesystem>

using namespace git_client;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path objects = [] {
        const auto path = fuzz::scratch_directory() / "objects";
        std::filesystem::create_directories(path / "info");
        return path;
    }();
    std::vector<uint8_t> file(data, data + size);
    fuzz::set_trailing_checksum(file);
    fuzz::write_file(objects / "info" / "commit-graph", file);

    if (const auto graph = CommitGraph::open(objects))
        fuzz::query_every_position(*graph);
    return 0;
}
