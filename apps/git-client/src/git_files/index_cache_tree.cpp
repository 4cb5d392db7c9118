// Index file layout (numbers big-endian): "DIRC", version 2, 3 or 4, entry count; the entries;
// extensions (4-byte signature, 4-byte size, data); a trailing SHA-1 of everything before it.
// The entries are only stepped over here: the cache tree lies after them.
#include "git_files/index_cache_tree.hpp"

#include "git_files/mapped_file.hpp"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace git_client {
namespace {

constexpr size_t hash_size = GIT_OID_RAWSZ;
constexpr size_t header_size = 12;
constexpr size_t entry_fixed_size = 62; // stat data, mode, sizes, id and flags before the path
constexpr uint16_t extended_flag = 0x4000;
constexpr uint16_t name_length_mask = 0x0fff;
constexpr uint16_t intent_to_add_flag = 0x2000; // in the extended flags

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint16_t be16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}

// Bounds-checked reading of the mapped bytes; every read fails once one has.
class Reader {
  public:
    Reader(const uint8_t* data, size_t size) : at_(data), end_(data + size) {}

    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] size_t left() const { return ok_ ? size_t(end_ - at_) : 0; }
    [[nodiscard]] const uint8_t* take(size_t count) {
        if (!ok_ || left() < count) {
            ok_ = false;
            return nullptr;
        }
        const uint8_t* taken = at_;
        at_ += count;
        return taken;
    }
    // Up to the next NUL, which is consumed; the text excludes it.
    [[nodiscard]] std::string_view text() {
        const void* nul = ok_ ? std::memchr(at_, 0, left()) : nullptr;
        if (!nul) {
            ok_ = false;
            return {};
        }
        const auto* stop = static_cast<const uint8_t*>(nul);
        const std::string_view taken(reinterpret_cast<const char*>(at_), size_t(stop - at_));
        at_ = stop + 1;
        return taken;
    }
    // A decimal number ending at `delimiter`, which is consumed.
    [[nodiscard]] long number(char delimiter) {
        const void* stop = ok_ ? std::memchr(at_, delimiter, left()) : nullptr;
        long value = 0;
        const char* first = reinterpret_cast<const char*>(at_);
        const char* last = static_cast<const char*>(stop);
        if (!stop || std::from_chars(first, last, value).ptr != last) {
            ok_ = false;
            return 0;
        }
        at_ = static_cast<const uint8_t*>(stop) + 1;
        return value;
    }
    // The offset varint of index version 4.
    [[nodiscard]] bool skip_varint() {
        for (;;) {
            const uint8_t* byte = take(1);
            if (!byte)
                return false;
            if (!(*byte & 0x80))
                return true;
        }
    }

  private:
    const uint8_t* at_;
    const uint8_t* end_;
    bool ok_ = true;
};

// Steps over one entry; false when it is malformed or added with intent to add.
bool skip_entry(Reader& reader, uint32_t version) {
    const uint8_t* fixed = reader.take(entry_fixed_size);
    if (!fixed)
        return false;
    const uint16_t flags = be16(fixed + entry_fixed_size - 2);
    size_t header = entry_fixed_size;
    if (flags & extended_flag) {
        const uint8_t* extended = reader.take(2);
        if (version < 3 || !extended || (be16(extended) & intent_to_add_flag))
            return false;
        header += 2;
    }
    if (version == 4) {
        // A prefix-compressed path: the bytes to drop from the previous path, then the rest.
        if (!reader.skip_varint())
            return false;
        (void)reader.text();
        return reader.ok();
    }
    const std::string_view path = reader.text();
    if (!reader.ok() || ((flags & name_length_mask) != name_length_mask &&
                         path.size() != (flags & name_length_mask)))
        return false;
    // The path is NUL-padded so that the entry's size is a multiple of 8.
    const size_t padded = (header + path.size() + 8) & ~size_t(7);
    return reader.take(padded - header - path.size() - 1) != nullptr;
}

// Deeper than any path of at most 4096 bytes can go ("a/" a level): a damaged or hostile file,
// whose nesting would otherwise take a stack frame per level until the stack runs out.
constexpr size_t max_depth = 2048;

bool read_node(Reader& reader, CacheTreeNode& node, size_t depth = 0) {
    if (depth > max_depth)
        return false;
    node.name = std::string(reader.text());
    const long entries = reader.number(' ');
    const long subtrees = reader.number('\n');
    if (!reader.ok() || entries < -1 || subtrees < 0 || size_t(subtrees) > reader.left())
        return false;
    if (entries >= 0) {
        const uint8_t* raw = reader.take(hash_size);
        if (!raw)
            return false;
        git_oid id;
        std::memcpy(id.id, raw, hash_size);
        node.id = id;
    }
    node.children.resize(size_t(subtrees));
    for (CacheTreeNode& child : node.children)
        if (!read_node(reader, child, depth + 1))
            return false;
    return true;
}

} // namespace

const CacheTreeNode* CacheTreeNode::child(std::string_view child_name) const {
    for (const CacheTreeNode& candidate : children)
        if (candidate.name == child_name)
            return &candidate;
    return nullptr;
}

std::optional<CacheTreeNode> read_cache_tree(const std::filesystem::path& index_file,
                                             const git_oid& checksum) {
    const auto mapped = MappedFile::open(index_file);
    if (!mapped || mapped->size() < header_size + hash_size ||
        std::memcmp(mapped->data() + mapped->size() - hash_size, checksum.id, hash_size) != 0)
        return std::nullopt;
    Reader reader(mapped->data(), mapped->size() - hash_size);
    const uint8_t* header = reader.take(header_size);
    const uint32_t version = be32(header + 4);
    if (std::memcmp(header, "DIRC", 4) != 0 || version < 2 || version > 4)
        return std::nullopt;
    for (uint32_t i = be32(header + 8); i > 0; --i)
        if (!skip_entry(reader, version))
            return std::nullopt;

    std::optional<CacheTreeNode> tree;
    while (reader.left() > 0) {
        const uint8_t* extension = reader.take(8);
        if (!extension || be32(extension + 4) > reader.left())
            return std::nullopt;
        const std::string_view signature(reinterpret_cast<const char*>(extension), 4);
        Reader data(reader.take(be32(extension + 4)), be32(extension + 4));
        if (signature == "link" || signature == "sdir")
            return std::nullopt;
        if (signature == "TREE" && data.left() > 0) {
            tree.emplace();
            if (!read_node(data, *tree))
                return std::nullopt;
        }
    }
    return tree;
}

} // namespace git_client
