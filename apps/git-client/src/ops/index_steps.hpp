// Steps shared by the whole-file and the hunk operations.
#pragma once

#include "core/error.hpp"
#include "core/git_handles.hpp"

#include <ctime>
#include <optional>
#include <string>

namespace git_client {

[[nodiscard]] Result<IndexPtr> repository_index(git_repository* repo);

// git compares an entry's recorded time with its file's in whole seconds; libgit2 to the
// nanosecond. When git writes an index it smudges (records size 0 for) every entry recorded in the
// second the index file was last written whose file has changed since while keeping its size and
// second, so that the next reader compares contents; libgit2 smudges only what is racy to the
// nanosecond. An index libgit2 writes in a later second would then show such a changed file as
// clean to git (and `git commit -a` would leave it out). So every index this client writes is
// smudged as git would, relative to the index file's time before the write.
// The index file's time; nothing when there is no index file yet.
[[nodiscard]] std::optional<timespec> index_file_time(git_repository* repo);
// Smudges the entries of the index on disk as git would and writes it when any was; for library
// calls that write the index themselves, called with the time taken before them. The operation
// has succeeded by then: when the index cannot be rewritten it stays as the library wrote it.
void smudge_as_git_would(git_repository* repo, const std::optional<timespec>& before);
// Writes `index` (of a repository with a working tree or not), smudged as git would.
[[nodiscard]] Status write_index(git_index* index);

// Whether the working tree holds something at `path`. A symbolic link counts as present even when
// its target is missing: the index records the link itself, as the status list does.
[[nodiscard]] bool exists_in_workdir(git_repository* repo, const std::string& path);

// A file in the working tree that the index does not know. False when the status is unreadable.
[[nodiscard]] bool is_untracked(git_repository* repo, const std::string& path);

// Adds the working-tree file at `path` to the index (not yet written).
[[nodiscard]] Status add_to_index(git_index* index, const std::string& path);

} // namespace git_client
