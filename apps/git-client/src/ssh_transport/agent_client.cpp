/*
 * Opens a stream connection to the agent socket named by SSH_AUTH_SOCK and exchanges framed
 * messages over it. list_identities sends the one-byte identities request through exchange and
 * parses the answer, while exchange also carries other request bodies unchanged.
 */
#include "ssh_transport/agent_client.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>

namespace git_client {

Result<AgentConnection> AgentConnection::connect_from_environment() {
    const char* path = std::getenv("SSH_AUTH_SOCK");
    if (!path || !*path)
        return fail("SSH_AUTH_SOCK is not set");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, so a path of exactly sizeof sun_path characters
    // is refused; this check is what makes the strcpy below fit.
    if (std::strlen(path) >= sizeof address.sun_path)
        return fail("SSH_AUTH_SOCK names a path that is too long");
    std::strcpy(address.sun_path, path);
    handle_owners::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket)
        return fail(std::string("cannot create a socket: ") + std::strerror(errno));
    // A failed connect reports the socket path together with the system's error text.
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return fail(std::string(path) + ": " + std::strerror(errno));
    return AgentConnection(std::move(socket));
}

Result<std::vector<AgentIdentity>> AgentConnection::list_identities(const Deadline& deadline) {
    auto answer =
        exchange(std::string(1, static_cast<char>(agent_message::request_identities)), deadline);
    if (!answer)
        return std::unexpected(std::move(answer.error()));
    return parse_identities_answer(*answer);
}

Result<std::string> AgentConnection::exchange(std::string_view request, const Deadline& deadline) {
    if (auto sent = send_agent_message(socket_.get(), request, deadline); !sent)
        return std::unexpected(std::move(sent.error()));
    return receive_agent_message(socket_.get(), deadline);
}

} // namespace git_client
