/*
 * Connects a TCP socket to a resolved host within one deadline. Each address from the resolver is
 * tried in turn with a nonblocking connect, and poll waits on it for the time that remains. The
 * first success is switched back to blocking mode and returned. A failed socket is closed by its
 * owner going out of scope, and the next address is tried while the deadline still allows.
 */
#include "ssh_transport/tcp_connect.hpp"

#include "ssh_transport/name_resolution.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/core.h>
#include <poll.h>
#include <sys/socket.h>

namespace git_client {
namespace {

// 0 when connected, else the errno of the failure (ETIMEDOUT when the deadline passed).
int connect_one(const addrinfo& address, const Deadline& deadline, handle_owners::UniqueFd& out) {
    handle_owners::UniqueFd socket(::socket(address.ai_family,
                                            address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                                            address.ai_protocol));
    if (!socket)
        return errno;
    if (::connect(socket.get(), address.ai_addr, address.ai_addrlen) != 0) {
        if (errno != EINPROGRESS)
            return errno;
        pollfd writable{socket.get(), POLLOUT, 0};
        int ready = 0;
        // EINTR restarts the wait with the time remaining at that moment, so signals do not
        // stretch the deadline.
        while ((ready = ::poll(&writable, 1, deadline.remaining_ms())) < 0 && errno == EINTR) {
        }
        if (ready < 0)
            return errno;
        if (ready == 0)
            return ETIMEDOUT;
        int error = 0;
        socklen_t length = sizeof error;
        // A connect that finished in the background reports its outcome through SO_ERROR, not
        // through errno.
        if (::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            return errno;
        if (error != 0)
            return error;
    }
    if (::fcntl(socket.get(), F_SETFL, ::fcntl(socket.get(), F_GETFL) & ~O_NONBLOCK) != 0)
        return errno;
    out = std::move(socket);
    return 0;
}

} // namespace

Result<handle_owners::UniqueFd> connect_tcp(const std::string& host, std::uint16_t port,
                                            const Deadline& deadline) {
    const auto addresses = resolve_within(host, port, deadline);
    if (!addresses)
        return std::unexpected(addresses.error());
    // This is the error reported when the resolver yields no address, or when the deadline passes
    // before the first attempt.
    int last_error = EADDRNOTAVAIL;
    for (const addrinfo* address = addresses->get(); address && !deadline.passed();
         address = address->ai_next) {
        handle_owners::UniqueFd socket;
        last_error = connect_one(*address, deadline, socket);
        if (last_error == 0)
            return socket;
    }
    return fail(
        fmt::format("cannot connect to {} port {}: {}", host, port, std::strerror(last_error)));
}

} // namespace git_client
