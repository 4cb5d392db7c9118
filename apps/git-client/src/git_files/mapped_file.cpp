/*
 * Maps a whole file read-only and private, and unmaps it when the owner is destroyed; a moved-from
 * object holds a null pointer and zero size, which the destructor skips.
 */
#include "git_files/mapped_file.hpp"

#include "handle_owners/unique_fd.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace git_client {

std::optional<MappedFile> MappedFile::open(const std::filesystem::path& path) {
    handle_owners::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    struct stat info {};
    void* data = MAP_FAILED;
    // An empty file is never mapped, so `data` stays MAP_FAILED and open returns nothing.
    if (fstat(fd.get(), &info) == 0 && info.st_size > 0)
        data =
            mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd.get(), 0);
    fd.reset(); // the mapping keeps the file
    if (data == MAP_FAILED)
        return std::nullopt;
    return MappedFile(static_cast<const uint8_t*>(data), static_cast<size_t>(info.st_size));
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile::~MappedFile() {
    if (data_)
        munmap(const_cast<uint8_t*>(data_), size_);
}

} // namespace git_client
