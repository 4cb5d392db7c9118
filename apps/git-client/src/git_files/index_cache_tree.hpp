// The cache tree git keeps in the index (its TREE extension): for every directory whose entries
// have not changed since a tree was last made of them, that tree's id. A directory whose id
// equals HEAD's tree at the same place has nothing staged below it, so a comparison of HEAD with
// the index can leave it unread.
#pragma once

#include <filesystem>
#include <git2.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace git_client {

struct CacheTreeNode {
    std::string name;
    // Nothing for a directory whose entries changed since its tree was made.
    std::optional<git_oid> id;
    std::vector<CacheTreeNode> children;

    [[nodiscard]] const CacheTreeNode* child(std::string_view child_name) const;
};

// The cache tree of the index file at `index_file`, provided that file is still the one whose
// trailing checksum is `checksum` (the index libgit2 loaded). Nothing when the file has no cache
// tree, when it has changed, when it is malformed, or when it uses what the cache tree does not
// describe on its own: a split or sparse index, or entries added with intent to add.
[[nodiscard]] std::optional<CacheTreeNode> read_cache_tree(const std::filesystem::path& index_file,
                                                           const git_oid& checksum);

} // namespace git_client
