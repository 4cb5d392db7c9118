/*
 * Lists one directory's entries by name with readdir, skipping "." and "..", and marks each as a
 * directory from the type readdir reports or, when that type is unknown, from an fstatat that does
 * not follow links.
 */
#include "repo/directory_entries.hpp"

#include "handle_owners/free_with.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>

namespace git_client {
namespace {

using DirectoryPtr = std::unique_ptr<DIR, handle_owners::FreeWith<closedir>>;

bool is_directory(const DirectoryPtr& directory, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    // Some file systems leave the type to be asked for.
    struct stat status {};
    // Asked relative to the open directory's descriptor, so the name read is looked up in that
    // same directory; a failed stat counts the entry as not a directory.
    return fstatat(dirfd(directory.get()), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(status.st_mode);
}

} // namespace

std::vector<DirectoryEntry> directory_entries(const std::string& path) {
    std::vector<DirectoryEntry> entries;
    const DirectoryPtr directory(opendir(path.c_str()));
    if (!directory)
        return entries;
    while (const dirent* entry = readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        entries.push_back({std::string(name), is_directory(directory, *entry)});
    }
    return entries;
}

} // namespace git_client
