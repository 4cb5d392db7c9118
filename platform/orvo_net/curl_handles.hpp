// Owners for curl handles (internal to orvo_net).
#pragma once

#include "handle_owners/free_with.hpp"

#include <curl/curl.h>
#include <memory>

namespace orvo_net {

using CurlEasyPtr = std::unique_ptr<CURL, handle_owners::FreeWith<curl_easy_cleanup>>;
using CurlMultiPtr = std::unique_ptr<CURLM, handle_owners::FreeWith<curl_multi_cleanup>>;
using CurlSlistPtr = std::unique_ptr<curl_slist, handle_owners::FreeWith<curl_slist_free_all>>;
using CurlUrlPtr = std::unique_ptr<CURLU, handle_owners::FreeWith<curl_url_cleanup>>;
using CurlTextPtr = std::unique_ptr<char, handle_owners::FreeWith<curl_free>>;

// Prepares libcurl once per process on the OpenSSL backend, which the extra trusted roots need;
// false when that backend is not available.
[[nodiscard]] bool curl_ready();

} // namespace orvo_net
