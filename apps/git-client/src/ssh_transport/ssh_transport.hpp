// The built-in SSH transport: what libgit2 gets for "ssh", "git+ssh" and "ssh+git" URLs and for
// scp-like addresses (user@host:path).
#pragma once

#include "core/error.hpp"
#include "ssh_transport/ssh_bounds.hpp"
#include "transport/subtransport.hpp"

#include <git2.h>

namespace git_client {

// Refuses connections for repositories or environments that ask for their own SSH program
// (core.sshCommand, GIT_SSH_COMMAND, GIT_SSH), which this transport cannot honour.
[[nodiscard]] Status refuse_custom_ssh_command(git_config& config);

// Builds the SSH subtransport of each connection from the repository's configuration.
[[nodiscard]] SubtransportFactory ssh_subtransport_factory(const SshBounds& bounds = {});

// Makes the transport bridge use this transport for SSH remotes. The application calls it once
// at start; calling it again replaces the factory for later connections.
void install_ssh_transport(const SshBounds& bounds = {});

} // namespace git_client
