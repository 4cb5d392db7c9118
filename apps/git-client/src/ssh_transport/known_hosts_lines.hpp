// The lines of a known-hosts file as the host-trust check reads them, and the revocation pass
// over them: a "@revoked" line refuses its key for every host.
#pragma once

#include "core/error.hpp"

#include <libssh/libssh.h>
#include <string_view>
#include <vector>

namespace git_client {

// The file's lines, split at line feeds; a final line feed starts no extra line.
[[nodiscard]] std::vector<std::string_view> known_hosts_lines(std::string_view text);

[[nodiscard]] bool same_public_key(ssh_key a, ssh_key b);

// Fails when a "@revoked" line is malformed, names a key that does not parse, or names
// `server_key`.
[[nodiscard]] Status check_revocations(const std::vector<std::string_view>& lines,
                                       ssh_key server_key);

} // namespace git_client
