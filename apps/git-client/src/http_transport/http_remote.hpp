// The state of one operation on an HTTP(S) remote, shared by every request of a transport: the
// request URL, the credential scope, the operation deadline and the credentials once asked for.
#pragma once

#include "core/error.hpp"
#include "credential/credential_scope.hpp"
#include "http_transport/http_bounds.hpp"
#include "orvo_net/http_client.hpp"
#include "orvo_net/url.hpp"

#include <chrono>
#include <git2/sys/transport.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace git_client {

class HttpRemote {
  public:
    using Clock = std::chrono::steady_clock;

    // The operation on `url` (the URL the action was called with); its deadline starts now.
    [[nodiscard]] static Result<std::shared_ptr<HttpRemote>>
    create(const std::string& url, const std::vector<CredentialScope>& scopes,
           orvo_net::http::Client client, const HttpBounds& bounds);

    [[nodiscard]] const std::string& url() const { return url_; }

    // One exchange for `service`: the GET of its advertisement, or the POST of `body` to it.
    // Answers a first Basic challenge by asking the credential helpers and sending once more.
    [[nodiscard]] Result<orvo_net::http::Response>
    exchange(git_smart_service_t service, const std::shared_ptr<const std::string>& body);

    HttpRemote(std::string url, orvo_net::Url request_url, CredentialScope scope,
               Clock::time_point deadline, orvo_net::http::Client client, HttpBounds bounds);

  private:
    [[nodiscard]] orvo_net::http::Request
    prepare(git_smart_service_t service, const std::shared_ptr<const std::string>& body) const;
    [[nodiscard]] Result<Clock::duration> remaining() const;
    [[nodiscard]] Status authenticate(const orvo_net::http::Response& challenge);

    const std::string url_;
    const orvo_net::Url request_url_;
    const CredentialScope scope_;
    const Clock::time_point deadline_;
    const orvo_net::http::Client client_;
    const HttpBounds bounds_;

    // Held for a whole exchange, helper runs and the retry included.
    std::mutex state_lock_;
    std::optional<orvo_net::http::BasicCredentials> credentials_;
    bool authentication_attempted_ = false;
};

} // namespace git_client
