// The index as a tree: its entries are sorted by path bytes, so one directory's entries are a
// contiguous run, and the names directly in a directory can be read without visiting the rest.
#pragma once

#include <cstddef>
#include <git2.h>
#include <set>
#include <string>
#include <string_view>

namespace git_client {

class SortedEntries {
  public:
    explicit SortedEntries(git_index* index);

    // Position of the first entry whose path is not below `bound` in byte order.
    [[nodiscard]] size_t first_at_or_after(std::string_view bound) const;
    // The entries below the directory `prefix` ("dir/").
    [[nodiscard]] size_t count_below(const std::string& prefix) const;
    [[nodiscard]] size_t size() const { return count_; }
    [[nodiscard]] const char* path(size_t position) const;

  private:
    git_index* index_;
    size_t count_;
};

struct Level {
    std::set<std::string> files;
    std::set<std::string> directories;
};

// The names directly in `prefix` ("" or "dir/") among the index's entries.
[[nodiscard]] Level index_level(const SortedEntries& entries, const std::string& prefix);

} // namespace git_client
