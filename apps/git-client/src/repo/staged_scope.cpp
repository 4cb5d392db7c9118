#include "repo/staged_scope.hpp"

#include "core/git_handles.hpp"
#include "git_files/index_cache_tree.hpp"
#include "repo/index_levels.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace git_client {
namespace {

Level tree_level(const git_tree* tree) {
    Level level;
    for (size_t i = 0; i < git_tree_entrycount(tree); ++i) {
        const git_tree_entry* entry = git_tree_entry_byindex(tree, i);
        (git_tree_entry_type(entry) == GIT_OBJECT_TREE ? level.directories : level.files)
            .emplace(git_tree_entry_name(entry));
    }
    return level;
}

class ScopeBuilder {
  public:
    ScopeBuilder(git_repository* repo, const SortedEntries& entries)
        : repo_(repo), entries_(entries) {}

    // False when a tree of HEAD cannot be read.
    bool visit(const CacheTreeNode* node, const git_tree* tree, const std::string& prefix) {
        if (node && node->id && git_oid_equal(&*node->id, git_tree_id(tree)))
            return true;
        const Level staged = index_level(entries_, prefix);
        const Level committed = tree_level(tree);
        for (const Level* level : {&staged, &committed})
            for (const std::string& file : level->files)
                paths_.push_back(prefix + file);
        for (const std::string& directory : committed.directories)
            if (!staged.directories.contains(directory))
                paths_.push_back(prefix + directory);
        for (const std::string& directory : staged.directories) {
            const git_tree_entry* entry = git_tree_entry_byname(tree, directory.c_str());
            if (!entry || git_tree_entry_type(entry) != GIT_OBJECT_TREE) {
                paths_.push_back(prefix + directory);
                continue;
            }
            // A directory whose cached tree is HEAD's is left unread.
            const CacheTreeNode* child = node ? node->child(directory) : nullptr;
            if (child && child->id && git_oid_equal(&*child->id, git_tree_entry_id(entry)))
                continue;
            git_tree* raw = nullptr;
            if (git_tree_lookup(&raw, repo_, git_tree_entry_id(entry)) != 0)
                return false;
            const TreePtr subtree(raw);
            if (!visit(child, subtree.get(), prefix + directory + '/'))
                return false;
        }
        return true;
    }

    [[nodiscard]] std::vector<std::string> paths() && {
        std::sort(paths_.begin(), paths_.end());
        paths_.erase(std::unique(paths_.begin(), paths_.end()), paths_.end());
        return std::move(paths_);
    }

  private:
    git_repository* repo_;
    const SortedEntries& entries_;
    std::vector<std::string> paths_;
};

} // namespace

std::optional<std::vector<std::string>> staged_scope(git_repository* repo, git_index* index,
                                                     git_tree* head) {
    const char* index_file = git_index_path(index);
    const git_oid* checksum = git_index_checksum(index);
    if (!head || !index_file || !checksum || git_index_has_conflicts(index))
        return std::nullopt;
    const std::optional<CacheTreeNode> cache_tree = read_cache_tree(index_file, *checksum);
    if (!cache_tree)
        return std::nullopt;
    const SortedEntries entries(index);
    ScopeBuilder builder(repo, entries);
    if (!builder.visit(&*cache_tree, head, ""))
        return std::nullopt;
    return std::move(builder).paths();
}

} // namespace git_client
