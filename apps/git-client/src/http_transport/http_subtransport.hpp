// The stateless smart subtransport of one libgit2 transport instance on an HTTP(S) remote, and
// the stream of each of its requests.
#pragma once

#include "credential/credential_scope.hpp"
#include "http_transport/http_bounds.hpp"
#include "http_transport/http_remote.hpp"
#include "orvo_net/http_client.hpp"
#include "transport/subtransport.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace git_client {

class HttpSubtransport final : public Subtransport {
  public:
    // `scopes`: the credential scopes of the remote's URL and push URL, in that order.
    HttpSubtransport(orvo_net::http::Client client, std::vector<CredentialScope> scopes,
                     HttpBounds bounds);

    [[nodiscard]] Result<std::unique_ptr<SubtransportStream>>
    action(const std::string& url, git_smart_service_t service) override;
    [[nodiscard]] Status close() override { return {}; }

  private:
    [[nodiscard]] Result<std::shared_ptr<HttpRemote>> remote_for(const std::string& url);

    const orvo_net::http::Client client_;
    const std::vector<CredentialScope> scopes_;
    const HttpBounds bounds_;

    // Created by the first action; every later action of the transport works on it.
    std::mutex slot_lock_;
    std::shared_ptr<HttpRemote> remote_;
};

// One request: an advertisement arrives answered; a service request collects its body from
// libgit2's writes and is sent at the first read.
class HttpRequestStream final : public SubtransportStream {
  public:
    HttpRequestStream(std::shared_ptr<HttpRemote> remote, git_smart_service_t service,
                      std::optional<orvo_net::http::Response> response,
                      std::uint64_t download_limit);

    [[nodiscard]] IoResult<std::size_t> read(std::span<char> buffer) override;
    [[nodiscard]] IoResult<void> write(std::span<const char> data) override;

  private:
    const std::shared_ptr<HttpRemote> remote_;
    const git_smart_service_t service_;
    const std::uint64_t download_limit_;
    std::optional<orvo_net::http::Response> response_;
    std::string body_;
    std::uint64_t handed_out_ = 0;
    bool sent_;
};

} // namespace git_client
