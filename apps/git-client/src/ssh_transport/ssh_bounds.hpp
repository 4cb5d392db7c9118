// Time bounds of an SSH connection. Every wait on the server or the agent ends within one of
// them; tests shorten them by passing their own values.
#pragma once

#include <chrono>

namespace git_client {

// Connecting, checking the host key, authenticating and starting the remote command together.
inline constexpr std::chrono::milliseconds ssh_opening_bound{std::chrono::seconds(30)};
// Each read: the server must send something within this time.
inline constexpr std::chrono::milliseconds ssh_read_bound{std::chrono::seconds(60)};
// Each write: all of its data must be handed over within this time.
inline constexpr std::chrono::milliseconds ssh_write_bound{std::chrono::seconds(60)};
// Closing the channel and saying goodbye; what happens after it is not waited for.
inline constexpr std::chrono::milliseconds ssh_shutdown_bound{std::chrono::seconds(2)};

struct SshBounds {
    std::chrono::milliseconds opening = ssh_opening_bound;
    std::chrono::milliseconds read = ssh_read_bound;
    std::chrono::milliseconds write = ssh_write_bound;
    std::chrono::milliseconds shutdown = ssh_shutdown_bound;
};

} // namespace git_client
