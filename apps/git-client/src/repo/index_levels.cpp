/*
 * Answers questions about one level of the paths in a libgit2 index, relying on its entries being
 * sorted by path: a binary search finds the first entry at or after a bound, a count below a
 * prefix is the difference of two searches, and a level lists direct files and subdirectories,
 * jumping past each subdirectory's whole run.
 */
#include "repo/index_levels.hpp"

namespace git_client {
namespace {

// '0' follows '/' in byte order: the first path after everything below `prefix` ("dir/").
std::string past(const std::string& prefix) {
    std::string bound = prefix;
    // The prefix must be non-empty and end in '/': for example, "src/" becomes "src0", which sorts
    // after every "src/..." path and before "src1".
    bound.back() = '0';
    return bound;
}

} // namespace

SortedEntries::SortedEntries(git_index* index)
    : index_(index), count_(git_index_entrycount(index)) {}

size_t SortedEntries::first_at_or_after(std::string_view bound) const {
    size_t low = 0, high = count_;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (std::string_view(path(middle)) < bound)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

size_t SortedEntries::count_below(const std::string& prefix) const {
    return first_at_or_after(past(prefix)) - first_at_or_after(prefix);
}

const char* SortedEntries::path(size_t position) const {
    return git_index_get_byindex(index_, position)->path;
}

Level index_level(const SortedEntries& entries, const std::string& prefix) {
    Level level;
    for (size_t at = entries.first_at_or_after(prefix); at < entries.size();) {
        const std::string_view path = entries.path(at);
        if (!path.starts_with(prefix))
            break;
        const std::string_view rest = path.substr(prefix.size());
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos) {
            level.files.emplace(rest);
            ++at;
            continue;
        }
        const std::string directory(rest.substr(0, slash));
        level.directories.insert(directory);
        // Skips every entry under "prefix/directory/" with one search, so a large subdirectory
        // costs one search rather than a step per file.
        at = entries.first_at_or_after(past(prefix + directory + '/'));
    }
    return level;
}

} // namespace git_client
