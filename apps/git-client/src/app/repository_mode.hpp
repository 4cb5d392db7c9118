// What the window works on: the built-in demonstration repository, nothing yet (the empty state,
// which asks for a path), or a repository on disk. Only an open repository can be written to; the
// demonstration's moves edit its snapshot in memory.
#pragma once

#include <string>
#include <variant>

namespace git_client {

struct Demonstration {
    bool operator==(const Demonstration&) const = default;
};
struct NoRepository {
    bool operator==(const NoRepository&) const = default;
};
struct OpenRepository {
    // The working-tree root.
    std::string path;
    bool operator==(const OpenRepository&) const = default;
};
using RepositoryMode = std::variant<Demonstration, NoRepository, OpenRepository>;

// The open repository's working-tree root; nothing in the other modes.
[[nodiscard]] inline const std::string* open_repository_path(const RepositoryMode& mode) {
    const auto* open = std::get_if<OpenRepository>(&mode);
    return open ? &open->path : nullptr;
}

} // namespace git_client
