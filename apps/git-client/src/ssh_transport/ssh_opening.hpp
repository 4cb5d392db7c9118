// Opening an SSH connection for one libgit2 transport connection: TCP, the host key check, agent
// authentication and the start of the remote Git command, all within one bound.
#pragma once

#include "core/error.hpp"
#include "ssh_transport/ssh_connection.hpp"
#include "ssh_transport/ssh_remote.hpp"

#include <chrono>
#include <string>

namespace git_client {

// Runs `command` for `remote` on a fresh connection. The exec request's answer is awaited (libssh
// does), but a refusal is not an error here: it is recorded for the first read to report.
[[nodiscard]] Result<SshConnection> open_ssh_connection(const SshRemote& remote,
                                                        const std::string& command,
                                                        std::chrono::milliseconds bound);

} // namespace git_client
