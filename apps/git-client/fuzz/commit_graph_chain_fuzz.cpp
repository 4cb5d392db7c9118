// A commit-graph chain of any layers: the input is cut into layers at each "GRAPHLAYER", each
// layer's base list and trailing checksum are made to name the layers below it as git writes
// them, and the chain file lists them. The chain opens (up to its first bad layer) or is refused,
// and what opens answers every query.
#include "commit_graph_queries.hpp"
#include "git_files/sha1.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace git_client;

namespace {

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint64_t be64(const uint8_t* p) {
    return (uint64_t(be32(p)) << 32) | be32(p + 4);
}

// Writes the checksums of the layers below into the layer's BASE chunk, where it has one that
// lies within the file.
void fill_base_list(std::vector<uint8_t>& layer, const std::vector<Sha1Digest>& below) {
    if (layer.size() < 8)
        return;
    const size_t chunks = layer[6];
    for (size_t i = 0; i < chunks && 8 + (i + 1) * 12 <= layer.size(); ++i) {
        const uint8_t* entry = layer.data() + 8 + i * 12;
        if (std::memcmp(entry, "BASE", 4) != 0)
            continue;
        const uint64_t offset = be64(entry + 4);
        if (offset > layer.size())
            continue;
        const size_t room = (layer.size() - size_t(offset)) / 20;
        for (size_t b = 0; b < below.size() && b < room; ++b)
            std::copy(below[b].begin(), below[b].end(),
                      layer.begin() + std::ptrdiff_t(offset + b * 20));
    }
}

std::string hex_of(const Sha1Digest& digest) {
    std::string hex;
    for (const uint8_t byte : digest) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path objects = fuzz::scratch_directory() / "objects";
    const std::filesystem::path graphs = objects / "info" / "commit-graphs";
    std::error_code ignored;
    std::filesystem::remove_all(objects, ignored);
    std::filesystem::create_directories(graphs);

    std::vector<Sha1Digest> written;
    std::ofstream chain(graphs / "commit-graph-chain", std::ios::binary);
    for (const auto piece : fuzz::pieces_of(fuzz::text_of(data, size), "GRAPHLAYER")) {
        std::vector<uint8_t> layer(piece.begin(), piece.end());
        fill_base_list(layer, written);
        fuzz::set_trailing_checksum(layer);
        Sha1Digest checksum{};
        if (layer.size() >= checksum.size())
            std::copy(layer.end() - std::ptrdiff_t(checksum.size()), layer.end(), checksum.begin());
        fuzz::write_file(graphs / ("graph-" + hex_of(checksum) + ".graph"), layer);
        chain << hex_of(checksum) << '\n';
        written.push_back(checksum);
    }
    chain.close();

    if (const auto graph = CommitGraph::open(objects))
        fuzz::query_every_position(*graph);
    return 0;
}
