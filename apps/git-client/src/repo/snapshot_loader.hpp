// Reads one repository into a RepoSnapshot and its diff table.
#pragma once

#include "repo/model.hpp"

#include <optional>
#include <string>

namespace git_client {

struct LoadedRepository {
    RepoSnapshot snapshot;
    DiffTable diffs;
};

// Absent only when no repository can be discovered and opened at or above `path`; every later
// failure leaves its part of the snapshot empty.
[[nodiscard]] std::optional<LoadedRepository> load(const std::string& path);

// The working directory of the repository discovered at `path`; absent when there is none or the
// repository is bare.
[[nodiscard]] std::optional<std::string> working_directory_of(const std::string& path);

} // namespace git_client
