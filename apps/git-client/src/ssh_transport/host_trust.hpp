// Whether the server an SSH session reached is the one the user trusts: its host key must be
// listed for it in the user's known-hosts file and must not be revoked anywhere in that file.
// The file is never written and the user is never asked.
#pragma once

#include "core/error.hpp"

#include <filesystem>
#include <libssh/libssh.h>

namespace git_client {

// The known-hosts file in `home`'s ".ssh" directory.
[[nodiscard]] std::filesystem::path known_hosts_file(const std::filesystem::path& home);

// Checks the host key `session` received in its handshake against the lines of `known_hosts`,
// read once here; the session's host and port say which entries apply.
[[nodiscard]] Status check_host_trust(ssh_session session,
                                      const std::filesystem::path& known_hosts);

} // namespace git_client
