// Reads one repository into a RepoSnapshot and its diff table.
#pragma once

#include "repo/model.hpp"

#include <optional>
#include <string>
#include <vector>

namespace git_client {

struct LoadedRepository {
    RepoSnapshot snapshot;
    DiffTable diffs;
    // What could not be read, one sentence each, so that a part left empty by it is not taken
    // for a part with nothing in it.
    std::vector<std::string> problems;
};

struct LoadOptions {
    // Read through libgit2's status list, revwalk and tag listing, as the loader first did: the
    // yardstick that tests hold the faster reads against. The snapshot is the same either way.
    bool reference = false;
    // Reads the lists of changes only (with HEAD's label and the identity): the history, the
    // branches, tags, stashes and remotes are left empty, for a caller that knows that none of
    // git's files they are read from changed since it read them.
    bool changes_only = false;
};

// Absent only when no repository can be discovered and opened at or above `path`; every later
// failure leaves its part of the snapshot empty.
[[nodiscard]] std::optional<LoadedRepository> load(const std::string& path,
                                                   const LoadOptions& options = {});

// Process-wide libgit2 settings for a reader, to be set once after libgit2 is initialised and
// before the first load: objects are not re-hashed on every read (git does not either) and not
// cached past their use (a load reads each object about once; the cache only costs memory and
// time when the repository is freed).
void configure_libgit2_for_reads();

// The working directory of the repository discovered at `path`; absent when there is none or the
// repository is bare.
[[nodiscard]] std::optional<std::string> working_directory_of(const std::string& path);

} // namespace git_client
