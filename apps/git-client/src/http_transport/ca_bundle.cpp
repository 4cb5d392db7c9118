/*
 * Loads the PEM certificates of a CA bundle file, refusing anything that is not a regular file or
 * that exceeds ca_bundle_size_limit, with its own error message for each failure.
 */
#include "http_transport/ca_bundle.hpp"

#include "handle_owners/unique_fd.hpp"
#include "http_transport/http_bounds.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace git_client {
namespace {

// Up to `limit` bytes; nothing on a read error.
std::optional<std::string> read_at_most(int fd, std::uint64_t limit) {
    // Reads in 64 KiB pieces until end of file or until at least `limit` bytes are held; the last
    // piece can overshoot, which the trim below undoes.
    std::string content;
    std::array<char, 65536> chunk;
    while (content.size() < limit) {
        const ssize_t count = ::read(fd, chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        content.append(chunk.data(), static_cast<std::size_t>(count));
    }
    if (content.size() > limit)
        content.resize(limit);
    return content;
}

} // namespace

Result<std::vector<orvo_net::Certificate>> load_ca_bundle(const std::string& path) {
    // Non-blocking, so that a FIFO in its place is refused instead of waited on.
    const handle_owners::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file)
        return fail("could not open Git HTTPS CA bundle");
    struct stat info {};
    if (fstat(file.get(), &info) != 0)
        return fail("could not inspect Git HTTPS CA bundle");
    if (!S_ISREG(info.st_mode))
        return fail("Git HTTPS CA bundle must be a regular file");
    // Asking for one byte past the limit tells an exactly 4 MiB file, which is kept, from a larger
    // one, which is refused, without reading all of the larger one.
    const auto content = read_at_most(file.get(), ca_bundle_size_limit + 1);
    if (!content)
        return fail("could not read Git HTTPS CA bundle");
    if (content->size() > ca_bundle_size_limit)
        return fail("Git HTTPS CA bundle exceeds 4 MiB");
    auto certificates = orvo_net::parse_pem_certificates(*content);
    // A bundle without certificates gets its own message; every other parse failure reports as
    // invalid.
    if (!certificates && certificates.error() == orvo_net::PemError::NoCertificates)
        return fail("Git HTTPS CA bundle contains no certificates");
    if (!certificates)
        return fail("invalid Git HTTPS CA bundle");
    return std::move(*certificates);
}

} // namespace git_client
