// The cheap first look at whether a repository changed while the window was in the background:
// the stamps of the files that git rewrites whenever the index, HEAD or the branch HEAD names
// move. Reading them costs a few system calls, a load costs a scan of the working tree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace git_client {

struct FileStamp {
    bool exists = false;
    int64_t modified_ns = 0;
    int64_t size = 0;
    uint64_t inode = 0; // git renames a new file into place: a rewrite within one tick shows here

    bool operator==(const FileStamp&) const = default;
};

using RepositoryStamps = std::vector<FileStamp>;

class StampReader {
  public:
    // Finds the git directory of the repository whose working tree is at `workdir`; nothing
    // when there is none.
    [[nodiscard]] static std::optional<StampReader> open(const std::string& workdir);

    // The index, HEAD, packed-refs and the loose reference HEAD names, as they are now.
    [[nodiscard]] RepositoryStamps read() const;

  private:
    StampReader(std::string git_dir, std::string common_dir)
        : git_dir_(std::move(git_dir)), common_dir_(std::move(common_dir)) {}
    std::string git_dir_;
    std::string common_dir_; // differs from git_dir_ in a linked worktree
};

} // namespace git_client
