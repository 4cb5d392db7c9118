// The Git credential helpers that apply to an HTTP(S) remote, collected from the repository's
// configuration the way Git collects them.
#pragma once

#include "core/error.hpp"

#include <cstdint>
#include <git2.h>
#include <optional>
#include <string>
#include <vector>

namespace git_client {

// The parts of an http or https remote URL that a scope is built from, as the URL parser of the
// caller found them.
struct ScopeUrl {
    std::string text;                  // the URL exactly as the remote holds it
    std::string protocol;              // "http" or "https"
    std::string host;                  // normalised host
    std::optional<std::uint16_t> port; // only a port other than the scheme's default
    std::string path;                  // with its leading '/'
    std::string username;              // as written, percent escapes kept; empty when none
};

struct CredentialScope {
    std::string url; // the URL text the scope was built for
    std::string protocol;
    std::string host; // with ":{port}" for a port other than the default
    // Only when credential.useHttpPath is true: decoded, without leading and trailing '/'.
    std::optional<std::string> path;
    std::optional<std::string> username; // from the URL (decoded), else from credential.username
    std::vector<std::string> helpers;    // helper command texts, in the order to ask them
};

// The configuration sections that apply to `url`, least specific first: "credential",
// "credential.{origin}" and, unless it is the same, "credential.{url text}".
[[nodiscard]] std::vector<std::string> credential_config_prefixes(const ScopeUrl& url);

[[nodiscard]] Result<CredentialScope> build_credential_scope(git_config& config,
                                                             const ScopeUrl& url);

} // namespace git_client
