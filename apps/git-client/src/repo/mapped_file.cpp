/*
 * Opens a file read-only, maps all of it privately and keeps the descriptor as well. Callers read
 * bytes through the mapping and hash a prefix through pread. The destructor unmaps and closes
 * whatever the object still owns.
 */
#include "repo/mapped_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace git_client {

std::optional<MappedFile> MappedFile::open(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    void* data = MAP_FAILED;
    // A zero-size file is never mapped: data stays MAP_FAILED and open returns nothing.
    if (fstat(fd, &info) == 0 && info.st_size > 0)
        data = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) {
        ::close(fd);
        return std::nullopt;
    }
    return MappedFile(fd, static_cast<const uint8_t*>(data), info);
}

// The moved-from object is left with -1 and nullptr, so its destructor releases nothing.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)), status_(other.status_) {}

MappedFile::~MappedFile() {
    if (data_)
        munmap(const_cast<uint8_t*>(data_), size_);
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<Sha1Digest> MappedFile::digest_of_first(size_t length) const {
    Sha1 hasher;
    std::vector<uint8_t> buffer(256 * 1024);
    for (size_t done = 0; done < length;) {
        const ssize_t got =
            pread(fd_, buffer.data(), std::min(buffer.size(), length - done), off_t(done));
        // A read error, or end of file before `length` bytes, gives nothing rather than a digest
        // of fewer bytes.
        if (got <= 0)
            return std::nullopt;
        hasher.update({buffer.data(), size_t(got)});
        done += size_t(got);
    }
    return hasher.finish();
}

} // namespace git_client
