// Layout (all numbers big-endian): an 8-byte header "CGPH", version 1, hash version 1 (SHA-1),
// chunk count, base-layer count; a table of (chunk id, offset) pairs ending with id 0; the chunks;
// a trailing SHA-1 of everything before it. Every layer is checked once, when it is opened;
// lookups then trust the offsets and sizes checked here. A read that fails later (a file cut
// short since) gives zeros, which the walk's comparison with the commit objects refuses.
#include "git_files/commit_graph.hpp"

#include "git_files/file_reader.hpp"
#include "git_files/sha1.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

namespace git_client {
namespace {

constexpr size_t hash_size = GIT_OID_RAWSZ;
constexpr size_t header_size = 8;
// A 4-byte chunk id followed by an 8-byte offset.
constexpr size_t table_entry_size = 12;
// A 20-byte tree id followed by two 4-byte parent positions, one word holding the generation and
// the high time bits, and one word of low time bits.
constexpr size_t commit_data_size = hash_size + 16;
// Marks an absent parent. The total commit count must stay below it, so that no real position can
// equal it.
constexpr uint32_t no_parent = 0x70000000;
// Marks an octopus in the second parent field, the last entry of an extra-edge run, and an
// overflow reference in the generation data.
constexpr uint32_t high_bit = 0x80000000;

// Packs four characters big-endian, the first in the top byte.
constexpr uint32_t chunk_id(const char (&name)[5]) {
    return (uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16) |
           (uint32_t(uint8_t(name[2])) << 8) | uint32_t(uint8_t(name[3]));
}

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint64_t be64(const uint8_t* p) {
    return (uint64_t(be32(p)) << 32) | be32(p + 4);
}

struct Chunk {
    size_t offset = 0;
    size_t size = 0;
    // A chunk that is present but empty counts as absent.
    [[nodiscard]] bool present() const { return size > 0; }
};

} // namespace

struct CommitGraph::Layer {
    explicit Layer(FileReader reader) : file(std::move(reader)) {}

    FileReader file;
    // Lets positions run on across layers: a layer with base 1000 and count 500 holds positions
    // 1000 to 1499.
    uint32_t base = 0;  // global position of this layer's first commit
    uint32_t count = 0; // commits in this layer
    uint8_t base_layers = 0;
    std::array<uint32_t, 256> fanout{};
    Chunk ids, commit_data, extra_edges, generation_data, generation_overflow, base_list;
    Sha1Digest checksum{};

    template <size_t N> [[nodiscard]] std::array<uint8_t, N> bytes_at(size_t offset) const {
        std::array<uint8_t, N> bytes{};
        (void)file.read(offset, bytes);
        return bytes;
    }
    [[nodiscard]] std::array<uint8_t, hash_size> id(uint32_t local) const {
        return bytes_at<hash_size>(ids.offset + size_t(local) * hash_size);
    }
    [[nodiscard]] std::array<uint8_t, commit_data_size> row(uint32_t position) const {
        // Takes a global position; subtracting base gives the row within this layer.
        return bytes_at<commit_data_size>(commit_data.offset +
                                          size_t(position - base) * commit_data_size);
    }
};

namespace {

using Layer = CommitGraph::Layer;

// One generation per commit, each overflow reference within the overflow chunk.
bool generation_data_sound(const Layer& layer) {
    // Four bytes per commit are required.
    if (layer.generation_data.size != size_t(layer.count) * 4)
        return false;
    const size_t overflow_count = layer.generation_overflow.size / 8;
    // 64 KiB is a multiple of 4, and the chunk's size was just checked to be count * 4, so every
    // piece holds whole entries.
    std::vector<uint8_t> block(64 * 1024);
    for (size_t done = 0; done < layer.generation_data.size;) {
        const std::span<uint8_t> piece(block.data(),
                                       std::min(block.size(), layer.generation_data.size - done));
        if (!layer.file.read(layer.generation_data.offset + done, piece))
            return false;
        for (size_t at = 0; at < piece.size(); at += 4) {
            const uint32_t value = be32(piece.data() + at);
            // With a 16-byte overflow chunk there are 2 entries, so 0x80000002 is rejected.
            if ((value & high_bit) && (value & ~high_bit) >= overflow_count)
                return false;
        }
        done += piece.size();
    }
    return true;
}

// The chunk table, the required chunks' sizes, the fan-out and the overflow references.
bool parse_layer(Layer& layer, ChecksumRecord* record) {
    const size_t size = layer.file.size();
    std::array<uint8_t, header_size> header{};
    // The smallest possible file has a header, a single terminating table entry and the trailing
    // hash.
    if (size < header_size + table_entry_size + hash_size || !layer.file.read(0, header) ||
        std::memcmp(header.data(), "CGPH", 4) != 0 || header[4] != 1 || header[5] != 1)
        return false;
    const size_t chunks = header[6];
    layer.base_layers = header[7];
    // The table holds chunks + 1 entries, the last being the terminator; 5 chunks end the table at
    // 8 + 6 * 12 = 80.
    const size_t table_end = header_size + (chunks + 1) * table_entry_size;
    const size_t body_end = size - hash_size;
    std::vector<uint8_t> table(table_end - header_size);
    if (table_end > body_end || !layer.file.read(header_size, table) ||
        !layer.file.read(body_end, layer.checksum))
        return false;

    Chunk fanout;
    for (size_t i = 0; i < chunks; ++i) {
        const uint8_t* entry = table.data() + i * table_entry_size;
        const uint64_t start = be64(entry + 4);
        // A chunk ends where the next entry's offset begins, which is why the terminator's offset
        // is read as well.
        const uint64_t end = be64(entry + 4 + table_entry_size);
        // Each chunk must lie between the table and the trailing checksum, and must not run
        // backwards.
        if (start < table_end || end < start || end > body_end)
            return false;
        const Chunk chunk{size_t(start), size_t(end - start)};
        // If an id appears twice, the later entry replaces the earlier one.
        switch (be32(entry)) {
        case chunk_id("OIDF"):
            fanout = chunk;
            break;
        case chunk_id("OIDL"):
            layer.ids = chunk;
            break;
        case chunk_id("CDAT"):
            layer.commit_data = chunk;
            break;
        case chunk_id("EDGE"):
            layer.extra_edges = chunk;
            break;
        case chunk_id("GDA2"):
            layer.generation_data = chunk;
            break;
        case chunk_id("GDO2"):
            layer.generation_overflow = chunk;
            break;
        case chunk_id("BASE"):
            layer.base_list = chunk;
            break;
        default: // Bloom filters and anything newer are of no use here
            break;
        }
    }
    if (be32(table.data() + chunks * table_entry_size) != 0 || fanout.size != 256 * 4)
        return false;

    const auto fanout_bytes = layer.bytes_at<256 * 4>(fanout.offset);
    uint32_t previous = 0;
    for (size_t i = 0; i < 256; ++i) {
        const uint32_t value = be32(fanout_bytes.data() + 4 * i);
        // Fan-out entries are cumulative counts and must never decrease; the last one is the
        // layer's commit count.
        if (value < previous)
            return false;
        layer.fanout[i] = previous = value;
    }
    layer.count = previous;
    // A missing OIDL or CDAT chunk has size 0 and passes only when the layer holds no commits.
    if (layer.ids.size != size_t(layer.count) * hash_size ||
        layer.commit_data.size != size_t(layer.count) * commit_data_size ||
        layer.base_list.size != size_t(layer.base_layers) * hash_size ||
        layer.extra_edges.size % 4 != 0 || layer.generation_overflow.size % 8 != 0)
        return false;
    if (layer.generation_data.present() && !generation_data_sound(layer))
        return false;
    // Only after the structure has been checked does a remembered file identity with this checksum
    // spare hashing the body.
    if (record && record->contains(layer.file.status(), layer.checksum))
        return true;
    // Hashes everything before the trailing checksum.
    const auto sum = layer.file.digest_of_first(body_end);
    if (!sum || *sum != layer.checksum)
        return false;
    // Reached only after the hash has matched.
    if (record)
        record->remember(layer.file.status(), layer.checksum);
    return true;
}

std::unique_ptr<Layer> open_layer(const std::filesystem::path& path, ChecksumRecord* record) {
    auto reader = FileReader::open(path);
    if (!reader)
        return nullptr;
    auto layer = std::make_unique<Layer>(std::move(*reader));
    return parse_layer(*layer, record) ? std::move(layer) : nullptr;
}

std::string hex_of(const Sha1Digest& raw) {
    git_oid id;
    std::memcpy(id.id, raw.data(), hash_size);
    char hex[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr(hex, sizeof hex, &id);
    return hex;
}

// The chain file lists the layers' checksums, the base first; each layer names all the layers
// below it in its BASE chunk and is stored under its own checksum.
std::vector<std::unique_ptr<Layer>> open_chain(const std::filesystem::path& directory,
                                               ChecksumRecord* record) {
    std::vector<std::unique_ptr<Layer>> layers;
    // A missing chain file gives no layers.
    std::ifstream chain(directory / "commit-graph-chain");
    for (std::string line; std::getline(chain, line);) {
        // Loading stops at the first bad line, keeping the layers read so far.
        if (line.size() != GIT_OID_HEXSZ)
            break;
        auto layer = open_layer(directory / ("graph-" + line + ".graph"), record);
        // The file must carry the checksum its name gives, and must sit on exactly the layers
        // already loaded.
        if (!layer || hex_of(layer->checksum) != line || layer->base_layers != layers.size())
            break;
        bool bases_match = true;
        // The BASE chunk must list those layers' checksums in chain order.
        for (size_t i = 0; i < layers.size() && bases_match; ++i)
            bases_match = layer->bytes_at<hash_size>(layer->base_list.offset + i * hash_size) ==
                          layers[i]->checksum;
        if (!bases_match)
            break;
        layers.push_back(std::move(layer));
    }
    return layers;
}

// The place of `id` among a layer's sorted ids. Ids are spread evenly, so a window of them read
// around the place their value predicts nearly always holds it: one or two reads per lookup
// instead of a read per step of a binary search.
std::optional<uint32_t> find_in(const Layer& layer, const git_oid& id) {
    constexpr uint32_t window = 64;
    const uint8_t first = id.id[0];
    // Ids whose first byte is b lie in the range [fanout[b - 1], fanout[b]).
    uint32_t low = first == 0 ? 0 : layer.fanout[first - 1];
    uint32_t high = layer.fanout[first];
    // The ids' bytes after the first (which the fan-out has used), as numbers to interpolate on.
    const auto key_of = [](const uint8_t* raw) { return be64(raw + 1); };
    const uint64_t key = key_of(id.id);
    uint64_t low_key = 0;
    uint64_t high_key = UINT64_MAX;
    std::array<uint8_t, window * hash_size> block{};
    while (low < high) {
        uint32_t start = low;
        uint32_t count = high - low;
        if (count > window) {
            // The + 1 keeps the span above zero when both bounds hold the same key.
            const double span = double(high_key - low_key) + 1.0;
            // Ids out of order in a damaged file can leave the key outside the keys read so far.
            const double fraction =
                key <= low_key ? 0.0 : std::min(1.0, double(key - low_key) / span);
            // With low = 0, high = 1000, the full key range and a key halfway along, the fraction
            // is about 0.5, so guess = 500 and the window covers 468 to 531.
            const auto guess = low + static_cast<uint32_t>(fraction * count);
            // The count exceeds the window here, so high - window ≥ low. The guess > window / 2
            // test keeps the subtraction from wrapping.
            start = std::clamp(guess > window / 2 ? guess - window / 2 : 0, low, high - window);
            count = window;
        }
        const std::span<uint8_t> ids(block.data(), size_t(count) * hash_size);
        if (!layer.file.read(layer.ids.offset + size_t(start) * hash_size, ids))
            return std::nullopt;
        const uint8_t* last = ids.data() + ids.size() - hash_size;
        // The id lies below the window, so the upper bound and its key shrink before the next
        // guess.
        if (std::memcmp(id.id, ids.data(), hash_size) < 0) {
            high = start;
            high_key = key_of(ids.data());
            continue;
        }
        // The id lies above the window, so the search continues after it with a larger lower key.
        if (std::memcmp(id.id, last, hash_size) > 0) {
            low = start + count;
            low_key = key_of(last);
            continue;
        }
        for (uint32_t lo = 0, hi = count; lo < hi;) {
            const uint32_t middle = lo + (hi - lo) / 2;
            const int order =
                std::memcmp(ids.data() + size_t(middle) * hash_size, id.id, hash_size);
            if (order == 0)
                return start + middle;
            if (order < 0)
                lo = middle + 1;
            else
                hi = middle;
        }
        // The window spans the id's place, so an id missing from it is absent from the layer.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

CommitGraph::CommitGraph(CommitGraph&&) noexcept = default;
CommitGraph& CommitGraph::operator=(CommitGraph&&) noexcept = default;
CommitGraph::~CommitGraph() = default;

std::optional<CommitGraph> CommitGraph::open(const std::filesystem::path& objects_dir,
                                             ChecksumRecord* record) {
    CommitGraph graph;
    // A single file that claims base layers is not used, and the chain is tried instead.
    if (auto single = open_layer(objects_dir / "info" / "commit-graph", record);
        single && single->base_layers == 0)
        graph.layers_.push_back(std::move(single));
    else
        graph.layers_ = open_chain(objects_dir / "info" / "commit-graphs", record);
    if (graph.layers_.empty())
        return std::nullopt;

    uint64_t total = 0;
    // Corrected dates are used only when every layer has a GDA2 chunk, so generation() gives the
    // same kind of number for every position.
    graph.corrected_dates_ = true;
    for (const auto& layer : graph.layers_) {
        // Bases accumulate in chain order: counts of 1000 and 500 give bases 0 and 1000.
        layer->base = static_cast<uint32_t>(total);
        total += layer->count;
        graph.corrected_dates_ = graph.corrected_dates_ && layer->generation_data.present();
    }
    if (total >= no_parent) // positions must stay below the "no parent" marker
        return std::nullopt;
    graph.total_ = static_cast<uint32_t>(total);
    return graph;
}

void CommitGraph::hold_in_memory() {
    for (const auto& layer : layers_)
        layer->file.hold_in_memory();
}

std::optional<uint32_t> CommitGraph::position_of(const git_oid& id) const {
    // Layers are searched base first, and the first match wins.
    for (const auto& layer : layers_)
        if (const auto local = find_in(*layer, id))
            return layer->base + *local;
    return std::nullopt;
}

const CommitGraph::Layer& CommitGraph::layer_of(uint32_t position) const {
    // Searches from the top layer down for the first base not above the position; with bases 0,
    // 1000 and 1500, position 1200 maps to base 1000.
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer)
        if (position >= (*layer)->base)
            return **layer;
    return *layers_.front();
}

git_oid CommitGraph::id_at(uint32_t position) const {
    const Layer& layer = layer_of(position);
    git_oid id;
    std::memcpy(id.id, layer.id(position - layer.base).data(), hash_size);
    return id;
}

bool CommitGraph::parents(uint32_t position, std::vector<uint32_t>& out) const {
    out.clear();
    const Layer& layer = layer_of(position);
    const auto row = layer.row(position);
    const uint32_t first = be32(row.data() + hash_size);
    const uint32_t second = be32(row.data() + hash_size + 4);
    // A commit with no first parent must have no second parent either, and is then a root with an
    // empty list.
    if (first == no_parent)
        return second == no_parent;
    out.push_back(first);
    // For second = 0x80000003, reading starts at edge 3. Entries 5 and then 0x80000009 make the
    // parents first, 5 and 9.
    if (second & high_bit) { // an octopus: the rest of the parents are in the extra edge list
        const size_t edges = layer.extra_edges.size / 4;
        for (size_t i = second & ~high_bit;; ++i) {
            // A run that reaches the end of the list without a high-bit entry counts as damaged.
            if (i >= edges)
                return false;
            const uint32_t value = be32(layer.bytes_at<4>(layer.extra_edges.offset + 4 * i).data());
            out.push_back(value & ~high_bit);
            if (value & high_bit)
                break;
        }
    } else if (second != no_parent) {
        out.push_back(second);
    }
    // Any parent outside the graph makes the result false.
    return std::all_of(out.begin(), out.end(), [&](uint32_t parent) { return parent < total_; });
}

int64_t CommitGraph::commit_time(uint32_t position) const {
    const auto row = layer_of(position).row(position);
    // The time has 34 bits: the low 2 bits of the word at +8 sit above the 32 bits at +12. A low
    // field of 1 with a zero word gives 2^32.
    return static_cast<int64_t>((uint64_t(be32(row.data() + hash_size + 8) & 3) << 32) |
                                be32(row.data() + hash_size + 12));
}

uint64_t CommitGraph::generation(uint32_t position) const {
    const Layer& layer = layer_of(position);
    if (!corrected_dates_)
        return be32(layer.row(position).data() + hash_size + 8) >> 2;
    const uint32_t offset = be32(
        layer.bytes_at<4>(layer.generation_data.offset + 4 * size_t(position - layer.base)).data());
    // A high bit in the entry means its low bits index a 64-bit value in the overflow chunk.
    const uint64_t corrected_offset = (offset & high_bit)
                                          ? be64(layer
                                                     .bytes_at<8>(layer.generation_overflow.offset +
                                                                  8 * size_t(offset & ~high_bit))
                                                     .data())
                                          : offset;
    // A commit time of 1000 with an offset of 5 gives 1005.
    return static_cast<uint64_t>(commit_time(position)) + corrected_offset;
}

} // namespace git_client
