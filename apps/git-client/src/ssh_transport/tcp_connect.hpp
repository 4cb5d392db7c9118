// The TCP connection under an SSH session, made here rather than by libssh so that connecting is
// bounded by the opening deadline and the socket is known to the connection alarm from the start.
#pragma once

#include "core/error.hpp"
#include "handle_owners/unique_fd.hpp"
#include "ssh_transport/deadline.hpp"

#include <cstdint>
#include <string>

namespace git_client {

// Resolves `host` and connects to its addresses in the resolver's order until one answers, all
// within `deadline`. The socket is left in blocking mode, as libssh expects of a socket it is
// handed.
[[nodiscard]] Result<handle_owners::UniqueFd>
connect_tcp(const std::string& host, std::uint16_t port, const Deadline& deadline);

} // namespace git_client
