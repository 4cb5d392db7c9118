/*
 * Carries libgit2's smart-protocol actions over HTTP for one transport instance. Every action goes
 * through the transport's single HttpRemote, which the first action creates and later actions
 * reuse, so they share its deadline and credentials. An action on any other URL fails.
 * Advertisement actions are exchanged at once, and their stream only hands out the answer. Service
 * actions collect libgit2's writes and send them as one POST at the first non-empty read, and each
 * read is counted against the download limit.
 */
#include "http_transport/http_subtransport.hpp"

#include <limits>

namespace git_client {
namespace {

// Turns a message into an IoError of kind Other, the form every failure of the stream's read and
// write takes.
std::unexpected<IoError> io_error(std::string message) {
    return std::unexpected(IoError{IoErrorKind::Other, std::move(message)});
}

} // namespace

HttpSubtransport::HttpSubtransport(orvo_net::http::Client client,
                                   std::vector<CredentialScope> scopes, HttpBounds bounds)
    : client_(std::move(client)), scopes_(std::move(scopes)), bounds_(bounds) {}

// The slot lock stops two concurrent first actions from each creating a remote. A failed create
// leaves the slot empty, so the next action tries again.
Result<std::shared_ptr<HttpRemote>> HttpSubtransport::remote_for(const std::string& url) {
    const std::lock_guard lock(slot_lock_);
    if (remote_) {
        // The URL is compared as exact text, so the same remote spelled differently also counts as
        // a change.
        if (remote_->url() != url)
            return fail("Git HTTP remote changed during an operation");
        return remote_;
    }
    auto created = HttpRemote::create(url, scopes_, client_, bounds_);
    if (created)
        remote_ = *created;
    return created;
}

Result<std::unique_ptr<SubtransportStream>> HttpSubtransport::action(const std::string& url,
                                                                     git_smart_service_t service) {
    auto remote = remote_for(url);
    if (!remote)
        return std::unexpected(remote.error());
    std::optional<orvo_net::http::Response> response;
    // The advertisement GET runs here so that its network or authentication failure is returned by
    // action itself. Service streams start with no response and send at their first read.
    if (is_advertisement(service)) {
        auto answered = (*remote)->exchange(service, nullptr);
        if (!answered)
            return std::unexpected(answered.error());
        response = std::move(*answered);
    }
    return std::make_unique<HttpRequestStream>(std::move(*remote), service, std::move(response),
                                               bounds_.download_limit);
}

// sent_ starts true when a response is passed in, so an advertisement stream refuses every write.
HttpRequestStream::HttpRequestStream(std::shared_ptr<HttpRemote> remote,
                                     git_smart_service_t service,
                                     std::optional<orvo_net::http::Response> response,
                                     std::uint64_t download_limit)
    : remote_(std::move(remote)), service_(service), download_limit_(download_limit),
      response_(std::move(response)), sent_(response_.has_value()) {}

IoResult<void> HttpRequestStream::write(std::span<const char> data) {
    // Once sent, the collected body has already gone to the exchange, and later bytes could never
    // reach the server.
    if (sent_ || response_)
        return io_error("Git HTTP request already sent");
    // The size is checked before appending, so a rejected write leaves the body as it was.
    if (body_.size() + data.size() > http_upload_limit)
        return io_error("Git HTTP upload exceeds 256 MiB");
    body_.append(data.data(), data.size());
    return {};
}

IoResult<std::size_t> HttpRequestStream::read(std::span<char> buffer) {
    // An empty buffer returns 0 without sending, so a zero-length read cannot trigger the POST.
    if (buffer.empty())
        return 0;
    if (!response_) {
        // std::exchange moves the collected bytes out and leaves body_ empty. The shared immutable
        // string lets exchange send the same body again when it retries after a Basic challenge.
        auto body = std::make_shared<const std::string>(std::exchange(body_, {}));
        sent_ = true;
        auto answered = remote_->exchange(service_, body);
        if (!answered)
            return io_error(answered.error().text());
        response_ = std::move(*answered);
    }
    auto count = response_->read(buffer);
    if (!count)
        return io_error("Git HTTP response read failed");
    // The overflow check comes before the addition, so the running total can never wrap.
    if (*count > std::numeric_limits<std::uint64_t>::max() - handed_out_)
        return io_error("Git HTTP response too large");
    handed_out_ += *count;
    // The limit applies to the running total after the bytes are copied. With a limit of 100, 90
    // already handed out and 20 read, the total is 110 and the read fails.
    if (handed_out_ > download_limit_)
        return io_error("Git HTTP response exceeds 2 GiB");
    return *count;
}

} // namespace git_client
