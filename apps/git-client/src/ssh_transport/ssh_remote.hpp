// SSH remote addresses: the user, host, port and repository path that an `ssh://` URL or an
// scp-like address (user@host:path) names, and the command that runs Git's service for it on the
// server. Nothing here touches the network.
#pragma once

#include "core/error.hpp"

#include <cstdint>
#include <git2/sys/transport.h>
#include <optional>
#include <string>
#include <string_view>

namespace git_client {

inline constexpr std::uint16_t default_ssh_port = 22;

struct SshRemote {
    std::string user;
    std::string host; // an IPv6 literal without its brackets
    std::uint16_t port = default_ssh_port;
    std::string path;
};

// Where the user name comes from when the address names none, first present wins.
struct UserSources {
    std::optional<std::string> configured; // credential.username
    std::optional<std::string> user_variable;
    std::optional<std::string> username_variable;

    // `configured` with the USER and USERNAME variables that hold valid UTF-8.
    [[nodiscard]] static UserSources from_environment(std::optional<std::string> configured);
};

// Parses the remote address exactly as libgit2 holds it: URL form when it contains "://",
// scp-like form otherwise.
[[nodiscard]] Result<SshRemote> parse_ssh_remote(std::string_view address,
                                                 const UserSources& users);

// "{service name} '{path}'", the path quoted for the server's shell.
[[nodiscard]] std::string remote_command(git_smart_service_t service, std::string_view path);

} // namespace git_client
