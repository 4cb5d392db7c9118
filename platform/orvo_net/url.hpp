// URLs as plain values, parsed by the same library that later connects to them, so that what a
// caller checks is what the client will reach.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvo_net {

struct Url {
    std::string scheme;   // lower case
    std::string username; // as written, percent escapes kept; empty when none
    std::string password; // as written; empty when none
    std::string host;     // ASCII letters in lower case, an IPv6 address in brackets
    // Only a port that differs from the scheme's default.
    std::optional<std::uint16_t> port;
    std::string path; // starts with '/'
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    // The URL text with every part as stored (parts are kept in their escaped form).
    [[nodiscard]] std::string to_string() const;
};

// An absolute URL of any scheme; nothing when it cannot be parsed.
[[nodiscard]] std::optional<Url> parse_url(std::string_view text);

} // namespace orvo_net
