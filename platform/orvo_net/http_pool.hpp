// The connection pool behind a Client and the transfers running in it (internal to orvo_net).
#pragma once

#include "orvo_net/curl_handles.hpp"
#include "orvo_net/http_client.hpp"
#include "orvo_net/openssl_handles.hpp"

#include <functional>

namespace orvo_net::http {

struct PoolSettings {
    std::chrono::milliseconds connect_timeout{};
    std::chrono::milliseconds request_timeout{};
    std::string user_agent;
    std::vector<X509Ptr> extra_roots;
};

// One curl multi handle: its connection cache is the pool. Only the transfers of one client run
// in it.
class Pool {
  public:
    Pool(CurlMultiPtr multi, PoolSettings settings);

    [[nodiscard]] CURLM* multi() const { return multi_.get(); }
    [[nodiscard]] const PoolSettings& settings() const { return settings_; }

    // Drives every transfer of the pool until `satisfied` holds; false when the multi interface
    // itself failed.
    [[nodiscard]] bool run_until(const std::function<bool()>& satisfied) const;

  private:
    void collect_finished() const;

    CurlMultiPtr multi_;
    PoolSettings settings_;
};

// One request and its response. A body that the caller does not read fast enough pauses the
// transfer; reading resumes it.
class Transfer {
  public:
    // Starts the request and returns once its status and headers have arrived.
    [[nodiscard]] static Outcome<std::unique_ptr<Transfer>> start(std::shared_ptr<Pool> pool,
                                                                  Request request);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    [[nodiscard]] int status() const { return status_; }
    [[nodiscard]] const std::vector<Header>& headers() const { return headers_; }
    [[nodiscard]] Outcome<std::size_t> read(std::span<char> buffer);

    // Called by the pool when curl reports the transfer finished.
    void finished(CURLcode result);

  private:
    Transfer(std::shared_ptr<Pool> pool, Request request);
    [[nodiscard]] bool configure();
    [[nodiscard]] Failure failure() const;
    [[nodiscard]] std::size_t buffered() const { return body_.size() - body_offset_; }

    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self);
    std::size_t take_header(std::string_view line);
    std::size_t take_body(std::string_view data);

    std::shared_ptr<Pool> pool_;
    Request request_; // curl reads the URL, credentials and body from here
    CurlSlistPtr header_list_;
    CurlEasyPtr easy_;
    bool attached_ = false;
    char error_buffer_[CURL_ERROR_SIZE] = {};

    int status_ = 0;
    std::vector<Header> headers_;
    bool headers_complete_ = false;

    std::string body_;
    std::size_t body_offset_ = 0;
    bool paused_ = false;
    bool done_ = false;
    CURLcode result_ = CURLE_OK;
};

} // namespace orvo_net::http
