// Logs an SSH session in with the identities of the user's SSH agent, the only source of
// identities: no key files, no passwords, no keyboard-interactive prompts.
#pragma once

#include "core/error.hpp"
#include "ssh_transport/deadline.hpp"

#include <libssh/libssh.h>

namespace git_client {

// Tries the agent's plain public keys one at a time, in the agent's order, as the session's
// user; certificates are skipped. RSA keys sign with the SHA-2 hash the server announced.
[[nodiscard]] Status authenticate_with_agent(ssh_session session, const Deadline& deadline);

} // namespace git_client
