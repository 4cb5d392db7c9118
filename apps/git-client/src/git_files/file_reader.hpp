// A file read at given offsets. A long history's commit-graph is read at a few hundred scattered
// places per load; through a mapping every such read makes the pages around it resident too
// (most of a 30 MB file), while a positioned read copies only the bytes asked for.
#pragma once

#include "git_files/sha1.hpp"
#include "handle_owners/unique_fd.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <sys/stat.h>
#include <vector>

namespace git_client {

class FileReader {
  public:
    // Nothing for a missing, unreadable or empty file.
    [[nodiscard]] static std::optional<FileReader> open(const std::filesystem::path& path);

    [[nodiscard]] size_t size() const { return static_cast<size_t>(status_.st_size); }
    // The file's status when it was opened.
    [[nodiscard]] const struct stat& status() const { return status_; }

    // Fills `out` from `offset`; false, with `out` zeroed, when the file does not hold it all.
    bool read(size_t offset, std::span<uint8_t> out) const;
    // Reads the whole file once, so that every later read is a copy from memory rather than a
    // system call: for a reader that comes back to the same file many times. The file stays read
    // from disk when it cannot be read whole.
    void hold_in_memory();

    // SHA-1 of the first `length` bytes.
    [[nodiscard]] std::optional<Sha1Digest> digest_of_first(size_t length) const;

  private:
    FileReader(handle_owners::UniqueFd fd, const struct stat& status)
        : fd_(std::move(fd)), status_(status) {}

    handle_owners::UniqueFd fd_;
    struct stat status_;
    std::vector<uint8_t> held_; // the whole file, once held in memory
};

} // namespace git_client
