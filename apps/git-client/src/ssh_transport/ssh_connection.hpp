// Everything one SSH connection is made of, owned together. Members are destroyed in reverse
// order: the channel before the session that carries it, the session before the channel
// callbacks it may still call, and the socket last, once nothing can wait on it any more.
#pragma once

#include "handle_owners/unique_fd.hpp"
#include "ssh_transport/connection_alarm.hpp"
#include "ssh_transport/libssh_support.hpp"

#include <libssh/callbacks.h>
#include <memory>

namespace git_client {

// How the remote command ended, as far as libssh reports it only through a callback. Lives on
// the heap so that the callback's pointer to it survives moves of the connection.
struct CommandEnding {
    ssh_channel_callbacks_struct callbacks{};
    bool terminated_by_signal = false;
};

struct SshConnection {
    explicit SshConnection(handle_owners::UniqueFd connected_socket);

    // Opens a session channel that watches how its command ends.
    [[nodiscard]] Status open_channel();

    handle_owners::UniqueFd socket;
    std::unique_ptr<ConnectionAlarm> alarm;
    std::unique_ptr<CommandEnding> ending;
    SshSessionPtr session;
    SshChannelPtr channel;
    // The server refused to run the remote command; the first read reports it.
    bool command_refused = false;
};

} // namespace git_client
