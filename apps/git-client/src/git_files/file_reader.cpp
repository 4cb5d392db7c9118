/*
 * Opens a file once and serves bounded reads of it by offset, either through positioned system
 * reads or, after hold_in_memory, from a copy of the whole file; digest_of_first hashes a prefix
 * through the same read path, so it also uses the held copy.
 */
#include "git_files/file_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace git_client {

std::optional<FileReader> FileReader::open(const std::filesystem::path& path) {
    handle_owners::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    // Sizes of zero or less are refused, so size() is positive for every reader that exists.
    if (!fd || fstat(fd.get(), &status) != 0 || status.st_size <= 0)
        return std::nullopt;
    return FileReader(std::move(fd), status);
}

bool FileReader::read(size_t offset, std::span<uint8_t> out) const {
    if (!held_.empty()) {
        // Comparing against the room left avoids overflow in offset + size: offset 10 in a 12-byte
        // copy leaves 2, so a 3-byte read fails.
        if (offset > held_.size() || out.size() > held_.size() - offset) {
            std::fill(out.begin(), out.end(), uint8_t{0});
            return false;
        }
        std::memcpy(out.data(), held_.data() + offset, out.size());
        return true;
    }
    for (size_t done = 0; done < out.size();) {
        const ssize_t got =
            pread(fd_.get(), out.data() + done, out.size() - done, off_t(offset + done));
        // A signal is retried, while a zero return means the file ended before `out` was filled.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            std::fill(out.begin(), out.end(), uint8_t{0});
            return false;
        }
        done += size_t(got);
    }
    return true;
}

void FileReader::hold_in_memory() {
    if (!held_.empty())
        return;
    std::vector<uint8_t> bytes(size());
    if (read(0, bytes))
        held_ = std::move(bytes);
}

std::optional<Sha1Digest> FileReader::digest_of_first(size_t length) const {
    Sha1 hasher;
    std::vector<uint8_t> buffer(256 * 1024);
    for (size_t done = 0; done < length;) {
        const std::span<uint8_t> piece(buffer.data(), std::min(buffer.size(), length - done));
        if (!read(done, piece))
            return std::nullopt;
        hasher.update(piece);
        done += piece.size();
    }
    return hasher.finish();
}

} // namespace git_client
