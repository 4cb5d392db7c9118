/*
 * Builds a connection around an already connected socket and opens its channel with callbacks that
 * record an exit signal in the heap-held CommandEnding.
 */
#include "ssh_transport/ssh_connection.hpp"

namespace git_client {
namespace {

void note_exit_signal(ssh_session, ssh_channel, const char*, int, const char*, const char*,
                      void* userdata) {
    static_cast<CommandEnding*>(userdata)->terminated_by_signal = true;
}

} // namespace

SshConnection::SshConnection(handle_owners::UniqueFd connected_socket)
    : socket(std::move(connected_socket)), alarm(std::make_unique<ConnectionAlarm>(socket.get())),
      ending(std::make_unique<CommandEnding>()), session(ssh_new()) {
    // ssh_callbacks_init must run before libssh sees the struct. Userdata is what note_exit_signal
    // receives back as its last argument.
    ssh_callbacks_init(&ending->callbacks);
    ending->callbacks.userdata = ending.get();
    ending->callbacks.channel_exit_signal_function = &note_exit_signal;
}

Status SshConnection::open_channel() {
    // Any earlier channel is released here. A failure in the following steps leaves the new
    // channel, if one was created, held in `channel`.
    channel.reset(ssh_channel_new(session.get()));
    if (!channel)
        return std::unexpected(libssh_error(session.get()));
    if (ssh_set_channel_callbacks(channel.get(), &ending->callbacks) != SSH_OK ||
        ssh_channel_open_session(channel.get()) != SSH_OK)
        return std::unexpected(libssh_error(session.get()));
    return {};
}

} // namespace git_client
