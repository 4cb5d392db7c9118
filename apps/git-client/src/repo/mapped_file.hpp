// A read-only mapping of a whole file, with its descriptor kept for plain reads: git's binary
// files (commit-graph layers, the index) are read in place.
#pragma once

#include "repo/sha1.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace git_client {

class MappedFile {
  public:
    // Nothing for a missing, unreadable or empty file.
    [[nodiscard]] static std::optional<MappedFile> open(const std::filesystem::path& path);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&&) = delete;
    MappedFile(const MappedFile&) = delete;
    ~MappedFile();

    [[nodiscard]] const uint8_t* data() const { return data_; }
    [[nodiscard]] size_t size() const { return size_; }
    // The file's status when it was opened.
    [[nodiscard]] const struct stat& status() const { return status_; }

    // SHA-1 of the first `length` bytes, read through the descriptor: hashing through the
    // mapping would make the whole file resident for as long as it is open.
    [[nodiscard]] std::optional<Sha1Digest> digest_of_first(size_t length) const;

  private:
    MappedFile(int fd, const uint8_t* data, const struct stat& status)
        : fd_(fd), data_(data), size_(static_cast<size_t>(status.st_size)), status_(status) {}
    int fd_;
    const uint8_t* data_;
    size_t size_;
    struct stat status_;
};

} // namespace git_client
