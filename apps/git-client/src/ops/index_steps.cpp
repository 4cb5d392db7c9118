/*
 * Reads and writes the repository index and probes the working tree. Before an index is written,
 * entries recorded in or after the second of the last index write get size 0. This applies when
 * the file's content differs though its size and second match, so git compares contents again.
 * write_index smudges and then writes. index_file_time and smudge_as_git_would bracket library
 * calls that write the index themselves.
 */
#include "ops/index_steps.hpp"

#include <filesystem>
#include <sys/stat.h>

namespace git_client {

Result<IndexPtr> repository_index(git_repository* repo) {
    git_index* index = nullptr;
    if (const int code = git_repository_index(&index, repo); code < 0)
        return std::unexpected(libgit2_error(code));
    return IndexPtr(index);
}

namespace {

std::optional<timespec> modification_time(const char* path) {
    struct stat status {};
    if (!path || ::stat(path, &status) != 0)
        return std::nullopt;
    return status.st_mtim;
}

// Whether the working-tree file of `entry` has other contents than the entry records, though its
// size and second are the entry's (git's reader would take it as unchanged).
bool changed_within_its_second(git_repository* repo, const git_index_entry& entry) {
    const char* workdir = git_repository_workdir(repo);
    if (!workdir)
        return false;
    const std::string path = std::string(workdir) + entry.path;
    struct stat status {};
    // A missing or non-regular file, or one whose size or second differ from the entry's, is left
    // alone, since git's own check sees those.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        uint64_t(status.st_size) != entry.file_size ||
        status.st_mtim.tv_sec != static_cast<time_t>(entry.mtime.seconds))
        return false;
    git_oid contents;
    // A file that cannot be hashed counts as changed and is smudged.
    return git_repository_hashfile(&contents, repo, path.c_str(), GIT_OBJECT_BLOB, nullptr) != 0 ||
           !git_oid_equal(&contents, &entry.id);
}

// Smudges what git would have; true when something was.
bool smudge(git_index* index, const timespec& previous) {
    git_repository* repo = git_index_owner(index);
    if (!repo)
        return false;
    bool smudged = false;
    const size_t count = git_index_entrycount(index);
    for (size_t i = 0; i < count; ++i) {
        const git_index_entry* entry = git_index_get_byindex(index, i);
        // Skipped: conflict stages, entries already of size 0, and entries recorded before the
        // second of the previous index write.
        if (!entry || git_index_entry_stage(entry) != 0 || entry->file_size == 0 ||
            static_cast<time_t>(entry->mtime.seconds) < previous.tv_sec ||
            !changed_within_its_second(repo, *entry))
            continue;
        git_index_entry smudged_entry = *entry;
        smudged_entry.file_size = 0;
        // git_index_add replaces the entry at the same path and stage; the result stays true once
        // any add succeeded.
        smudged = git_index_add(index, &smudged_entry) == 0 || smudged;
    }
    return smudged;
}

} // namespace

std::optional<timespec> index_file_time(git_repository* repo) {
    const auto index = repository_index(repo);
    return index ? modification_time(git_index_path(index->get())) : std::nullopt;
}

void smudge_as_git_would(git_repository* repo, const std::optional<timespec>& before) {
    if (!before)
        return;
    const auto index = repository_index(repo);
    // The library wrote the repository's own index object; it is read again only if another
    // process has written the file since.
    if (index && git_index_read(index->get(), false) == 0 && smudge(index->get(), *before))
        (void)git_index_write(index->get());
}

Status write_index(git_index* index) {
    // The time is read before the write changes it; with no index file yet, nothing is smudged.
    if (const auto previous = modification_time(git_index_path(index)))
        (void)smudge(index, *previous);
    if (const int code = git_index_write(index); code < 0)
        return std::unexpected(libgit2_error(code));
    return {};
}

bool exists_in_workdir(git_repository* repo, const std::string& path) {
    const char* workdir = git_repository_workdir(repo);
    if (!workdir)
        return false;
    std::error_code ignored;
    // symlink_status does not follow the link, and the error code turns a failed lookup into
    // "absent" instead of an exception.
    return std::filesystem::exists(
        std::filesystem::symlink_status(std::filesystem::path(workdir) / path, ignored));
}

bool is_untracked(git_repository* repo, const std::string& path) {
    unsigned int flags = 0;
    if (git_status_file(&flags, repo, path.c_str()) < 0)
        return false;
    return (flags & GIT_STATUS_WT_NEW) != 0 && (flags & GIT_STATUS_INDEX_NEW) == 0;
}

Status add_to_index(git_index* index, const std::string& path) {
    if (const int code = git_index_add_bypath(index, path.c_str()); code < 0)
        return std::unexpected(libgit2_error(code, "git add " + path));
    return {};
}

} // namespace git_client
