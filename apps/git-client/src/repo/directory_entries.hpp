// One directory's entries, read without following links: a link to a directory is listed as
// what it is, a link.
#pragma once

#include <string>
#include <vector>

namespace git_client {

struct DirectoryEntry {
    std::string name;
    bool directory = false;
};

// Without "." and ".."; empty when the directory cannot be read (gone, or not readable).
[[nodiscard]] std::vector<DirectoryEntry> directory_entries(const std::string& path);

} // namespace git_client
