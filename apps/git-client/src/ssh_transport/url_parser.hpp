// URL parsing by the WHATWG URL rules for schemes without special handling (ssh, git+ssh,
// ssh+git): host text as written, an explicit port only, and the path still percent-encoded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace git_client {

struct UrlRecord {
    std::string scheme; // lower case
    std::string username;
    std::string password;
    // An opaque host as written (percent-encoded where the rules say so); an IPv6 literal in its
    // canonical form inside brackets. Absent for URLs without an authority.
    std::optional<std::string> host;
    std::optional<std::uint16_t> port;
    // The serialised path ("/a/b" for hierarchical paths, the text itself for opaque ones).
    std::string path;
    // Kept as written: callers only ask whether a URL has them.
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

// The URL record of `input`, or nothing when the input is not a valid URL. Every scheme is
// parsed by the rules for non-special schemes.
[[nodiscard]] std::optional<UrlRecord> parse_url(std::string_view input);

} // namespace git_client
