// The cache tree reader on index files made byte by byte, for shapes git never writes but a
// damaged or hostile file can hold.
#include "git_files/index_cache_tree.hpp"
#include "git_files/sha1.hpp"
#include "support/sandbox.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace git_client {
namespace {

// An index of version 2 without entries, holding `tree` as its TREE extension, and its checksum.
git_oid write_index(const std::filesystem::path& path, const std::string& tree) {
    std::string bytes("DIRC\0\0\0\2\0\0\0\0", 12);
    const uint32_t size = uint32_t(tree.size());
    bytes += "TREE";
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += char(size >> shift & 0xff);
    bytes += tree;
    const Sha1Digest sum = sha1({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    bytes.append(reinterpret_cast<const char*>(sum.data()), sum.size());
    std::ofstream(path, std::ios::binary) << bytes;
    git_oid checksum;
    std::copy(sum.begin(), sum.end(), checksum.id);
    return checksum;
}

TEST(IndexCacheTree, NestingDeeperThanAnyPathIsRefusedWithoutExhaustingTheStack) {
    const auto index = testing::make_temp_dir("deep-cache-tree") / "index";
    // Each level an invalidated directory "a" with one subdirectory: far deeper than a path
    // of at most 4096 bytes can go.
    std::string tree;
    tree += std::string("\0-1 1\n", 6);
    for (int level = 0; level < 300'000; ++level)
        tree += std::string("a\0-1 1\n", 7);
    tree += std::string("a\0-1 0\n", 7);
    EXPECT_FALSE(read_cache_tree(index, write_index(index, tree)));

    // As deep as a path can go is still read.
    std::string deep(std::string("\0-1 1\n", 6));
    for (int level = 0; level < 2047; ++level)
        deep += std::string("a\0-1 1\n", 7);
    deep += std::string("a\0-1 0\n", 7);
    const auto read = read_cache_tree(index, write_index(index, deep));
    ASSERT_TRUE(read);
    int depth = 0;
    for (const CacheTreeNode* node = &*read; !node->children.empty(); node = &node->children[0])
        ++depth;
    EXPECT_EQ(depth, 2048);
}

} // namespace
} // namespace git_client
