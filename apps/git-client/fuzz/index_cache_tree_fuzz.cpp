// An index file of any bytes (its trailing checksum made right): the cache tree reader walks its
// entries and extensions and either refuses it or answers a tree whose every directory is named
// and whose depth the file's size bounds.
#include "fuzz_support.hpp"
#include "git_files/index_cache_tree.hpp"

#include <cstring>

using namespace git_client;
using fuzz::require;

namespace {

// Nodes in the tree; each stored node took at least three bytes of the file.
size_t node_count(const CacheTreeNode& node) {
    size_t count = 1;
    for (const CacheTreeNode& child : node.children) {
        require(child.name.find('\0') == std::string::npos);
        count += node_count(child);
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path index = fuzz::scratch_directory() / "index";
    std::vector<uint8_t> file(data, data + size);
    fuzz::set_trailing_checksum(file);
    fuzz::write_file(index, file);

    git_oid checksum{};
    if (file.size() >= GIT_OID_RAWSZ)
        std::memcpy(checksum.id, file.data() + file.size() - GIT_OID_RAWSZ, GIT_OID_RAWSZ);
    if (const auto tree = read_cache_tree(index, checksum))
        require(node_count(*tree) * 3 <= file.size());
    return 0;
}
