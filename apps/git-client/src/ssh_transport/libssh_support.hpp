// Owners for libssh handles and the few helpers every libssh call site needs.
#pragma once

#include "core/error.hpp"
#include "handle_owners/free_with.hpp"
#include "ssh_transport/deadline.hpp"

#include <libssh/libssh.h>
#include <memory>

namespace git_client {

using SshSessionPtr = std::unique_ptr<ssh_session_struct, handle_owners::FreeWith<ssh_free>>;
using SshChannelPtr =
    std::unique_ptr<ssh_channel_struct, handle_owners::FreeWith<ssh_channel_free>>;
using SshKeyPtr = std::unique_ptr<ssh_key_struct, handle_owners::FreeWith<ssh_key_free>>;
using SshEventPtr = std::unique_ptr<ssh_event_struct, handle_owners::FreeWith<ssh_event_free>>;
using KnownHostsEntryPtr =
    std::unique_ptr<ssh_knownhosts_entry, handle_owners::FreeWith<ssh_knownhosts_entry_free>>;

// libssh's description of the last failure on `session`.
[[nodiscard]] Error libssh_error(ssh_session session);

// libssh bounds each of its blocking waits by the session timeout; this makes that timeout the
// time left until `deadline` (at least a millisecond: zero would mean no bound at all).
void give_remaining_time(ssh_session session, const Deadline& deadline);

} // namespace git_client
