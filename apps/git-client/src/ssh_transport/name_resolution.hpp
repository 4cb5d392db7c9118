// Looking a host name up within a deadline. getaddrinfo has no time bound of its own (a resolver
// that never answers keeps it waiting), so it runs on a thread of its own that is abandoned when
// the deadline passes: the answer it comes back with later is dropped.
#pragma once

#include "core/error.hpp"
#include "handle_owners/free_with.hpp"
#include "ssh_transport/deadline.hpp"

#include <cstdint>
#include <memory>
#include <netdb.h>
#include <string>

namespace git_client {

using AddressList = std::unique_ptr<addrinfo, handle_owners::FreeWith<freeaddrinfo>>;

// The stream addresses of `host` and `port`, in the resolver's order.
[[nodiscard]] Result<AddressList> resolve_within(const std::string& host, std::uint16_t port,
                                                 const Deadline& deadline);

} // namespace git_client
