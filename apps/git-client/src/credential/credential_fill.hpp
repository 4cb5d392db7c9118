// Asking the configured Git credential helpers for a user name and password. Only "get" is ever
// sent: helpers are not told whether the credentials worked.
#pragma once

#include "core/error.hpp"
#include "credential/credential_scope.hpp"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace git_client {

// The most output one helper run may produce.
inline constexpr std::size_t helper_output_limit = 65536;

struct Credentials {
    std::string username;
    std::string password;
};

// The "get" request for `scope` with the user name known so far.
[[nodiscard]] Result<std::string> credential_request(const CredentialScope& scope,
                                                     const std::optional<std::string>& username);

// Asks the scope's helpers in order until the user name and password are both known. Every
// helper must have finished by `deadline`. Helper command lines run through `shell`; when it is
// not installed, helpers that need no shell syntax run directly.
[[nodiscard]] Result<Credentials> fill_credentials(const CredentialScope& scope,
                                                   std::optional<std::string> username,
                                                   std::chrono::steady_clock::time_point deadline,
                                                   const std::string& shell = "sh");

} // namespace git_client
