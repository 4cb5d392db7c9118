// Owners for curl handles (internal to orvo_net).
#pragma once

#include <curl/curl.h>
#include <memory>

namespace orvo_net {

template <auto FreeFn> struct CurlDeleter {
    template <typename T> void operator()(T* handle) const noexcept { FreeFn(handle); }
};

using CurlEasyPtr = std::unique_ptr<CURL, CurlDeleter<curl_easy_cleanup>>;
using CurlMultiPtr = std::unique_ptr<CURLM, CurlDeleter<curl_multi_cleanup>>;
using CurlSlistPtr = std::unique_ptr<curl_slist, CurlDeleter<curl_slist_free_all>>;
using CurlUrlPtr = std::unique_ptr<CURLU, CurlDeleter<curl_url_cleanup>>;
using CurlTextPtr = std::unique_ptr<char, CurlDeleter<curl_free>>;

// Prepares libcurl once per process on the OpenSSL backend, which the extra trusted roots need;
// false when that backend is not available.
[[nodiscard]] bool curl_ready();

} // namespace orvo_net
