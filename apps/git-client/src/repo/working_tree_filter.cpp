#include "repo/working_tree_filter.hpp"

#include <string_view>
#include <utility>

namespace git_client {

Result<WorkingTreeFilter> WorkingTreeFilter::open(RepositoryPtr repo) {
    git_index* raw = nullptr;
    if (const int code = git_repository_index(&raw, repo.get()); code < 0)
        return std::unexpected(libgit2_error(code, "cannot read the index"));
    return WorkingTreeFilter(std::move(repo), IndexPtr(raw));
}

WorkingTreeFilter::WorkingTreeFilter(RepositoryPtr repo, IndexPtr index)
    : repo_(std::move(repo)), index_(std::move(index)) {
    collect_tracked_directories();
}

bool WorkingTreeFilter::ignored(const std::string& relative, bool directory) {
    int ignored = 0;
    const std::string asked = directory ? relative + "/" : relative;
    // A path whose rules cannot be read is taken as shown: a needless reload beats a missed one.
    if (git_ignore_path_is_ignored(&ignored, repo_.get(), asked.c_str()) < 0)
        return false;
    return ignored != 0;
}

bool WorkingTreeFilter::tracked(const std::string& relative, bool directory) const {
    if (directory)
        return tracked_directories_.contains(relative);
    size_t at = 0;
    return git_index_find(&at, index_.get(), relative.c_str()) == 0;
}

bool WorkingTreeFilter::shown(const std::string& relative, bool directory) {
    // The index first: most directories hold tracked files, and it answers without reading
    // any rules.
    return tracked(relative, directory) || !ignored(relative, directory);
}

void WorkingTreeFilter::reload_index() {
    // An index caught half-written keeps the entries read before; the rename that completes the
    // write brings another reload.
    if (git_index_read(index_.get(), 0) == 0)
        collect_tracked_directories();
}

void WorkingTreeFilter::collect_tracked_directories() {
    tracked_directories_.clear();
    const size_t count = git_index_entrycount(index_.get());
    for (size_t i = 0; i < count; ++i) {
        const git_index_entry* entry = git_index_get_byindex(index_.get(), i);
        if (entry == nullptr)
            continue;
        std::string_view path = entry->path;
        // Entries come sorted, so a directory's files follow one another: stop climbing at the
        // first ancestor already known.
        for (size_t slash = path.rfind('/'); slash != std::string_view::npos;
             slash = path.rfind('/')) {
            path = path.substr(0, slash);
            if (!tracked_directories_.emplace(path).second)
                break;
        }
    }
}

} // namespace git_client
