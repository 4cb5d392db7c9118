/*
 * Reads cheap stat stamps of the files git rewrites when the index, HEAD, packed references or the
 * branch HEAD names change. StampReader::open opens the repository with libgit2 only to learn its
 * git directory and common directory, then releases the handle. read() stats files under those two
 * paths on every call, so comparing two results shows whether any of them moved.
 */
#include "repo/repository_stamps.hpp"

#include "core/git_handles.hpp"

#include <fstream>
#include <git2.h>
#include <sys/stat.h>

namespace git_client {
namespace {

FileStamp stamp_of(const std::string& path) {
    struct stat status {};
    // Any stat failure, a missing file included, gives the default stamp: two missing files
    // compare equal, and a file that appears differs.
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return {.exists = true,
            .modified_ns = status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec,
            .size = status.st_size,
            .inode = status.st_ino};
}

// The reference a symbolic HEAD names ("refs/heads/main"); nothing for a detached HEAD.
std::optional<std::string> head_reference(const std::string& git_dir) {
    std::ifstream head(git_dir + "HEAD");
    std::string line;
    if (!std::getline(head, line) || !line.starts_with("ref: "))
        return std::nullopt;
    // Drops the five characters of "ref: ", so "ref: refs/heads/main" becomes "refs/heads/main".
    std::string name = line.substr(5);
    // A name that leaves refs/ is not a reference git would follow.
    if (!name.starts_with("refs/") || name.find("..") != std::string::npos)
        return std::nullopt;
    return name;
}

} // namespace

std::optional<StampReader> StampReader::open(const std::string& workdir) {
    git_repository* raw = nullptr;
    if (git_repository_open(&raw, workdir.c_str()) != 0)
        return std::nullopt;
    const RepositoryPtr repo(raw);
    return StampReader(git_repository_path(repo.get()), git_repository_commondir(repo.get()));
}

RepositoryStamps StampReader::read() const {
    // The first three stamps are always present and the fourth only for a symbolic HEAD, so
    // detaching or attaching HEAD also changes the vector's length.
    RepositoryStamps stamps{stamp_of(git_dir_ + "index"), stamp_of(git_dir_ + "HEAD"),
                            stamp_of(common_dir_ + "packed-refs")};
    if (const std::optional<std::string> reference = head_reference(git_dir_))
        stamps.push_back(stamp_of(common_dir_ + *reference));
    return stamps;
}

} // namespace git_client
