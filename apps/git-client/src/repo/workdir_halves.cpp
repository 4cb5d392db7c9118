#include "repo/workdir_halves.hpp"

#include "repo/index_levels.hpp"

#include <filesystem>
#include <system_error>

namespace git_client {
namespace {

// Names directly in the working-tree directory, git's own directory left out.
void add_directory_names(const std::filesystem::path& directory, std::set<std::string>& names) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error))
        if (std::string name = it->path().filename().string(); name != ".git")
            names.insert(std::move(name));
}

bool is_real_directory(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() ==
           std::filesystem::file_type::directory;
}

} // namespace

std::optional<WorkdirHalves> split_workdir(git_index* index, const std::string& workdir) {
    const SortedEntries entries(index);
    if (entries.size() < min_entries_to_split)
        return std::nullopt;
    const std::string middle = entries.path(entries.size() / 2);
    WorkdirHalves halves;
    std::string prefix;
    for (size_t start = 0;;) {
        const size_t slash = middle.find('/', start);
        const std::string name = middle.substr(start, slash - start);
        Level level = index_level(entries, prefix);
        std::set<std::string> names = std::move(level.files);
        names.merge(level.directories);
        add_directory_names(std::filesystem::path(workdir) / prefix, names);
        for (const std::string& other : names)
            if (other != name)
                (other < name ? halves.first : halves.second).push_back(prefix + other);

        const std::string below = prefix + name + '/';
        // The working tree must hold a directory there too: a file or a link in its place
        // belongs wholly to one half.
        if (slash == std::string::npos || entries.count_below(below) <= entries.size() / 4 ||
            !is_real_directory(std::filesystem::path(workdir) / below)) {
            halves.second.push_back(prefix + name);
            break;
        }
        prefix = below;
        start = slash + 1;
    }
    if (halves.first.empty() || halves.second.empty())
        return std::nullopt;
    return halves;
}

} // namespace git_client
