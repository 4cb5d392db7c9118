// The commit-graph reader: its checksum, and graph files it must refuse or not trust. Whatever
// the file holds, the loaded snapshot is the one libgit2's walk gives.
#include "core/git_handles.hpp"
#include "git_files/checksum_record.hpp"
#include "git_files/commit_graph.hpp"
#include "git_files/sha1.hpp"
#include "repo/history_walk.hpp"
#include "repo/snapshot_reference.hpp"
#include "repo/snapshot_steps.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

namespace git_client {
namespace {

using testing::TestRepo;
using Bytes = std::vector<uint8_t>;

// Two lowercase hex digits per byte, high nibble first: 0xab gives "ab".
std::string hex_of(const Sha1Digest& digest) {
    static const char* const digits = "0123456789abcdef";
    std::string hex;
    for (const uint8_t byte : digest) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 15]);
    }
    return hex;
}

TEST(Sha1, KnownDigestsWholeAndInPieces) {
    const std::string million(1'000'000, 'a');
    const std::pair<std::string, const char*> cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {million, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& [text, expected] : cases) {
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()),
                                             text.size());
        EXPECT_EQ(hex_of(sha1(bytes)), expected) << text.size() << " bytes";
        Sha1 pieces; // fed in uneven pieces, as a file read in chunks
        // Piece sizes are 1 + at % 70. For example, "abc" is fed as 1 byte at 0, then 2 bytes at
        // 1, and the min clamps the last piece to what remains.
        for (size_t at = 0; at < bytes.size(); at += 1 + at % 70)
            pieces.update(bytes.subspan(at, std::min<size_t>(1 + at % 70, bytes.size() - at)));
        EXPECT_EQ(hex_of(pieces.finish()), expected) << text.size() << " bytes, in pieces";
    }
}

std::filesystem::path graph_file(const TestRepo& repo) {
    return repo.path() / ".git" / "objects" / "info" / "commit-graph";
}

Bytes read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_bytes_new(const std::filesystem::path& path, const Bytes& bytes) {
    // Truncates, so a shorter buffer really shortens the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void write_bytes(const std::filesystem::path& path, const Bytes& bytes) {
    // Owner write permission is added first so the rewrite succeeds even when the file lacks it.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    write_bytes_new(path, bytes);
}

// A new trailing checksum, so that only the change under test is wrong.
void reseal(Bytes& bytes) {
    // Hashes all but the last 20 bytes and stores the digest there. This requires at least 20
    // bytes.
    const Sha1Digest sum = sha1({bytes.data(), bytes.size() - 20});
    std::memcpy(bytes.data() + bytes.size() - 20, sum.data(), 20);
}

// Big-endian, so bytes 01 02 03 04 read with width 4 give 0x01020304.
uint64_t read_be(const Bytes& bytes, size_t at, int width) {
    uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | bytes[at + i];
    return value;
}

// Start of a chunk and the number of commits.
size_t chunk_start(const Bytes& bytes, const char* id) {
    // Chunk table entries start at byte 8 and are 12 bytes each: a 4-byte id and an 8-byte offset.
    // A zero id ends the table.
    for (size_t entry = 8; read_be(bytes, entry, 4) != 0; entry += 12)
        if (std::memcmp(bytes.data() + entry, id, 4) == 0)
            return read_be(bytes, entry + 4, 8);
    ADD_FAILURE() << "no chunk " << id;
    return 0;
}

size_t commit_count(const Bytes& bytes) {
    // The last of the 256 four-byte fanout entries counts every id, so it is the number of
    // commits.
    return read_be(bytes, chunk_start(bytes, "OIDF") + 255 * 4, 4);
}

// Each row of commit data: tree id, two parent positions, generation and time.
void for_each_commit_row(Bytes& bytes, const std::function<void(uint8_t*)>& change) {
    const size_t start = chunk_start(bytes, "CDAT");
    // Rows are 36 bytes: a 20-byte tree id, two 4-byte parent positions, then 8 bytes of
    // generation and time.
    for (size_t i = 0; i < commit_count(bytes); ++i)
        change(bytes.data() + start + i * 36);
}

struct Damage {
    const char* name;
    // Writes the graph with generation version 1, which the damage that rewrites generations
    // needs.
    bool generation_version_1;
    std::function<void(Bytes&)> apply;
    // For damages the reader rejects, opens is false, since a damaged file must leave the snapshot
    // untouched as well.
    bool opens; // the reader accepts the file; the walk must then notice what is wrong
};

const Damage damages[] = {
    {"a flipped byte", false, [](Bytes& b) { b[b.size() / 2] ^= 0x40; }, false},
    {"truncated", false, [](Bytes& b) { b.resize(b.size() / 2); }, false},
    {"unknown version", false,
     [](Bytes& b) {
         b[4] = 2;
         reseal(b);
     },
     false},
    {"another hash", false,
     [](Bytes& b) {
         b[5] = 2;
         reseal(b);
     },
     false},
    {"a chunk past the end", false,
     [](Bytes& b) {
         const uint64_t past = b.size() + 100;
         // Overwrites the 8-byte offset of the first chunk table entry, at bytes 12 to 19, with an
         // offset 100 bytes past the file's end.
         for (int i = 0; i < 8; ++i)
             b[8 + 4 + i] = uint8_t(past >> (56 - 8 * i));
         reseal(b);
     },
     false},
    {"a parent past the last commit", false,
     [](Bytes& b) {
         // Sets every row's first parent position to an index beyond the commit count.
         for_each_commit_row(b, [](uint8_t* row) { std::memset(row + 20, 0x0f, 4); });
         reseal(b);
     },
     true},
    {"generations that do not grow", true,
     [](Bytes& b) {
         for_each_commit_row(b,
                             [](uint8_t* row) { row[28] = row[29] = row[30] = 0, row[31] &= 3; });
         reseal(b);
     },
     true},
    {"times that differ from the commits", false,
     [](Bytes& b) {
         // Flips the lowest bit of each row's last byte, so every stored time is off by one from
         // the commit's own.
         for_each_commit_row(b, [](uint8_t* row) { row[35] ^= 1; });
         reseal(b);
     },
     true},
};

TEST(CommitGraph, DamagedFilesNeverChangeTheSnapshot) {
    const GitLibrary library;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        const TestRepo repo("damaged");
        // Each damage gets a fresh repository, so the graph file is written from scratch every
        // time.
        testing::import_tangled_history(repo, 600);
        std::vector<std::string> write = {"commit-graph", "write", "--reachable"};
        if (damage.generation_version_1)
            write.insert(write.begin(), {"-c", "commitGraph.generationVersion=1"});
        repo.git(write);
        Bytes bytes = read_bytes(graph_file(repo));
        damage.apply(bytes);
        write_bytes(graph_file(repo), bytes);

        const auto graph = CommitGraph::open(repo.path() / ".git" / "objects");
        EXPECT_EQ(graph.has_value(), damage.opens);
        if (graph) {
            git_repository* raw = nullptr;
            ASSERT_EQ(git_repository_open(&raw, repo.path().c_str()), 0);
            const RepositoryPtr opened(raw);
            git_oid head;
            ASSERT_EQ(git_oid_fromstr(&head, repo.head_id().c_str()), 0);
            // When the reader accepts a damaged file, the walk, limited to 400 commits, must
            // notice the damage and give no result.
            EXPECT_FALSE(walk_in_date_order(opened.get(), &*graph, {head}, {}, 400).has_value());
        }
        // Whether the file opened or not, the snapshot must match the reference walk.
        testing::expect_same_as_reference(repo);
    }
}

// A chain whose upper layer is damaged keeps its sound base; the upper layer's commits are read
// from the objects.
TEST(CommitGraph, ChainKeepsItsSoundLayers) {
    const TestRepo repo("chain");
    const auto ids = testing::import_tangled_history(repo, 600);
    // The base layer is written from ids[299]. The next write adds the rest as a second layer, and
    // `no-merge` keeps the two layers apart.
    testing::write_commit_graph_of(repo, ids[299], {"--split"});
    repo.git({"commit-graph", "write", "--split=no-merge", "--reachable"});
    const auto directory = repo.path() / ".git" / "objects" / "info" / "commit-graphs";
    std::vector<std::filesystem::path> layers;
    {
        std::ifstream chain(directory / "commit-graph-chain");
        for (std::string line; std::getline(chain, line);)
            layers.push_back(directory / ("graph-" + line + ".graph"));
    }
    ASSERT_EQ(layers.size(), 2u);
    const auto sound = CommitGraph::open(repo.path() / ".git" / "objects");
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->layer_count(), 2u);

    Bytes top = read_bytes(layers[1]);
    // The upper layer is damaged without resealing, so its checksum no longer matches.
    top[top.size() / 2] ^= 1;
    write_bytes(layers[1], top);
    const auto base_only = CommitGraph::open(repo.path() / ".git" / "objects");
    ASSERT_TRUE(base_only.has_value());
    EXPECT_EQ(base_only->layer_count(), 1u);
    // The base alone holds fewer commits, yet the snapshot must not change, since the upper
    // layer's commits are read from the objects.
    EXPECT_LT(base_only->size(), sound->size());
    testing::expect_same_as_reference(repo);
}

// A graph held in memory answers as the one read from disk, over every layer of a chain.
TEST(CommitGraph, HeldInMemoryAnswersAsFromDisk) {
    const TestRepo repo("held");
    const auto ids = testing::import_tangled_history(repo, 400);
    testing::write_commit_graph_of(repo, ids[199], {"--split"});
    repo.git({"commit-graph", "write", "--split=no-merge", "--reachable"});
    const auto on_disk = CommitGraph::open(repo.path() / ".git" / "objects");
    auto held = CommitGraph::open(repo.path() / ".git" / "objects");
    ASSERT_TRUE(on_disk && held);
    ASSERT_EQ(held->layer_count(), 2u);
    // Only `held` is switched to memory after opening, so every answer is compared against a copy
    // of the same graph read from disk.
    held->hold_in_memory();
    std::vector<uint32_t> disk_parents;
    std::vector<uint32_t> held_parents;
    for (uint32_t position = 0; position < on_disk->size(); ++position) {
        const git_oid disk_id = on_disk->id_at(position);
        const git_oid held_id = held->id_at(position);
        EXPECT_TRUE(git_oid_equal(&disk_id, &held_id));
        EXPECT_EQ(on_disk->generation(position), held->generation(position));
        EXPECT_EQ(on_disk->commit_time(position), held->commit_time(position));
        // Both the returned value and the filled parent list must agree.
        EXPECT_EQ(on_disk->parents(position, disk_parents), held->parents(position, held_parents));
        EXPECT_EQ(disk_parents, held_parents);
    }
}

struct stat status_of(const std::filesystem::path& path) {
    // ChecksumRecord matches a file by its stat identity together with its checksum, so the test
    // needs the same fields.
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status;
}

// A graph verified once is not hashed again while it is the same file; a file replaced, as git
// replaces it, or one changed just before it was verified, is verified again.
TEST(ChecksumRecord, RemembersVerifiedFilesByTheirIdentity) {
    const TestRepo repo("record");
    testing::import_tangled_history(repo, 50);
    repo.git({"commit-graph", "write", "--reachable"});
    const auto objects = repo.path() / ".git" / "objects";
    const auto record_file = repo.path() / "record" / "verified";
    const Bytes bytes = read_bytes(graph_file(repo));
    const std::span<const uint8_t> checksum(bytes.data() + bytes.size() - 20, 20);

    {
        // With the default settling time, a graph written moments ago is verified but not
        // remembered. save() then writes no record file at all.
        ChecksumRecord fresh(record_file); // the graph was written just now: not remembered
        ASSERT_TRUE(CommitGraph::open(objects, &fresh));
        fresh.save();
        EXPECT_FALSE(std::filesystem::exists(record_file));
    }
    {
        // A zero settling time lets the just-written graph be remembered and saved.
        ChecksumRecord settled(record_file, std::chrono::nanoseconds(0));
        ASSERT_TRUE(CommitGraph::open(objects, &settled));
        settled.save();
    }
    const ChecksumRecord reread(record_file);
    EXPECT_TRUE(reread.contains(status_of(graph_file(repo)), checksum));

    // Damaged and put in place by a rename, as git writes the file: another inode.
    Bytes damaged = bytes;
    damaged[damaged.size() / 2] ^= 0x40;
    const auto aside = graph_file(repo).string() + ".new";
    write_bytes_new(aside, damaged);
    // A rename gives the path a new inode, so the old entry no longer matches and the damaged file
    // must be hashed again and refused.
    std::filesystem::rename(aside, graph_file(repo));
    EXPECT_FALSE(reread.contains(status_of(graph_file(repo)), checksum));
    ChecksumRecord again(record_file, std::chrono::nanoseconds(0));
    EXPECT_FALSE(CommitGraph::open(objects, &again));
}

TEST(ChecksumRecord, UnreadableRecordIsEmpty) {
    const TestRepo repo("record-garbage");
    // The explicit length keeps the leading NUL byte, which the C-string constructor would
    // otherwise stop at.
    repo.write("record", std::string("\0garbage\nnot a key\n", 20));
    repo.commit_file("a.txt", "a\n", "a");
    repo.git({"commit-graph", "write", "--reachable"});
    ChecksumRecord record(repo.path() / "record", std::chrono::nanoseconds(0));
    const Bytes bytes = read_bytes(graph_file(repo));
    EXPECT_FALSE(record.contains(status_of(graph_file(repo)),
                                 std::span<const uint8_t>(bytes.data() + bytes.size() - 20, 20)));
    // An unreadable record behaves as empty: the graph is verified as if never seen and still
    // opens.
    EXPECT_TRUE(CommitGraph::open(repo.path() / ".git" / "objects", &record));
}

// A graph large enough that a first byte's ids outnumber one read's window: every id is found
// at its place, and ids between and around them are not.
TEST(CommitGraph, FindsEveryIdOfALargeLayer) {
    constexpr uint32_t count = 40000;
    // A fixed seed makes the ids the same on every run. Sorting and removing duplicates give the
    // order and uniqueness the id chunk needs.
    std::mt19937_64 random(7);
    std::vector<std::array<uint8_t, 20>> ids(count);
    for (auto& id : ids)
        for (auto& byte : id)
            byte = uint8_t(random());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    Bytes file = {'C', 'G', 'P', 'H', 1, 1, 3, 0};
    const auto put32 = [&](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            file.push_back(uint8_t(value >> shift));
    };
    const auto put64 = [&](uint64_t value) {
        put32(uint32_t(value >> 32));
        put32(uint32_t(value));
    };
    // The header is 8 bytes, followed by four 12-byte table entries: three chunks and the
    // terminator. The fanout therefore starts at 56, and the ids start after its 256 four-byte
    // entries.
    const uint64_t fanout_at = 8 + 4 * 12;
    const uint64_t ids_at = fanout_at + 256 * 4;
    const uint64_t data_at = ids_at + ids.size() * 20;
    const uint64_t end = data_at + ids.size() * 36;
    // The terminating entry has a zero id and records where the data ends, as chunk_start expects.
    for (const auto& [name, offset] : {std::pair{"OIDF", fanout_at}, std::pair{"OIDL", ids_at},
                                       std::pair{"CDAT", data_at}, std::pair{"\0\0\0\0", end}}) {
        file.insert(file.end(), name, name + 4);
        put64(offset);
    }
    // Fanout entry b counts the ids whose first byte is at most b, so the entry for 255 is the
    // total.
    for (uint32_t byte = 0, seen = 0; byte < 256; ++byte) {
        while (seen < ids.size() && ids[seen][0] <= byte)
            ++seen;
        put32(seen);
    }
    for (const auto& id : ids)
        file.insert(file.end(), id.begin(), id.end());
    for (size_t i = 0; i < ids.size(); ++i) {
        // Each row is 36 bytes, matching the layout read by for_each_commit_row.
        file.insert(file.end(), 20, 0); // the root tree
        put32(0x70000000);
        put32(0x70000000);
        put64(uint64_t(1) << 2);
    }
    // The checksum covers every byte written so far and is appended last, as the reader verifies
    // it.
    const Sha1Digest sum = sha1(file);
    file.insert(file.end(), sum.begin(), sum.end());

    const TestRepo repo("large-layer");
    std::filesystem::create_directories(graph_file(repo).parent_path());
    write_bytes_new(graph_file(repo), file);
    const auto graph = CommitGraph::open(repo.path() / ".git" / "objects");
    ASSERT_TRUE(graph);
    ASSERT_EQ(graph->size(), ids.size());
    const auto oid_of = [](const std::array<uint8_t, 20>& raw) {
        git_oid id;
        std::memcpy(id.id, raw.data(), raw.size());
        return id;
    };
    for (uint32_t i = 0; i < ids.size(); ++i) {
        // Each id must be found at its sorted position.
        ASSERT_EQ(graph->position_of(oid_of(ids[i])), i) << i;
        std::array<uint8_t, 20> absent = ids[i];
        absent[19] ^= 1; // beside it: found only if it happens to be the neighbour
        // The neighbour exists only if that exact id was among the random ones, and the
        // expectation follows lower_bound's answer.
        const auto place = std::lower_bound(ids.begin(), ids.end(), absent);
        const bool exists = place != ids.end() && *place == absent;
        EXPECT_EQ(graph->position_of(oid_of(absent)).has_value(), exists) << i;
    }
    // Ids at both ends of the range must also be reported as absent.
    EXPECT_FALSE(graph->position_of(oid_of(std::array<uint8_t, 20>{})));
    std::array<uint8_t, 20> highest;
    highest.fill(0xff);
    EXPECT_FALSE(graph->position_of(oid_of(highest)));
}

} // namespace
} // namespace git_client
