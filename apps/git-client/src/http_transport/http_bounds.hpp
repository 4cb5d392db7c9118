// The smart HTTP(S) transport: libgit2's stateless smart protocol over a blocking HTTP client,
// with Basic authentication through the Git credential helpers. These are its bounds.
#pragma once

#include <chrono>
#include <cstdint>

namespace git_client {

// From the first request of an operation until its last.
inline constexpr std::chrono::seconds http_operation_bound{180};
// One request, until its response body has been read.
inline constexpr std::chrono::seconds http_request_bound{60};
inline constexpr std::chrono::seconds http_connect_bound{10};
// All credential helpers of one authentication together.
inline constexpr std::chrono::seconds credential_fill_bound{5};
inline constexpr std::uint64_t http_upload_limit = std::uint64_t{256} << 20;
inline constexpr std::uint64_t http_download_limit = std::uint64_t{2} << 30;
inline constexpr std::uint64_t ca_bundle_size_limit = std::uint64_t{4} << 20;

// The bounds one transport works with; tests shorten them.
struct HttpBounds {
    std::chrono::milliseconds operation = http_operation_bound;
    std::chrono::milliseconds request = http_request_bound;
    std::uint64_t download_limit = http_download_limit;
};

} // namespace git_client
