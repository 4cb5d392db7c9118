/*
 * Sets up libcurl once, then implements the public client as thin wrappers. ClientBuilder collects
 * settings, checks curl's backend, decodes the extra roots and creates the multi handle that
 * becomes the client's shared Pool. Client::send starts a Transfer in that pool, and Response
 * forwards status, headers and reads to it.
 */
#include "orvo_net/http_client.hpp"

#include "orvo_net/http_pool.hpp"

#include <string_view>

namespace orvo_net {

bool curl_ready() {
    // A function-local static runs the setup once, thread-safely, and every later call returns the
    // same answer.
    static const bool ready = [] {
        // Selecting the backend only works before the first initialisation; when another part of
        // the process initialised curl first, the version check below still tells.
        (void)curl_global_sslset(CURLSSLBACKEND_OPENSSL, nullptr, nullptr);
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return false;
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        // The backend is judged from the SSL version text curl reports, since the result of the
        // sslset call is ignored.
        return info && info->ssl_version &&
               std::string_view(info->ssl_version).starts_with("OpenSSL");
    }();
    return ready;
}

} // namespace orvo_net

namespace orvo_net::http {
namespace {

// Header names compare without regard to ASCII case: "Content-Type" equals "content-type".
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

Response::Response(std::unique_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
// Moves and destructor are defined here, where Transfer is a complete type, as unique_ptr's
// deleter requires.
Response::Response(Response&&) noexcept = default;
Response& Response::operator=(Response&&) noexcept = default;
Response::~Response() = default;

int Response::status() const {
    return transfer_->status();
}

std::vector<std::string> Response::header_values(std::string_view name) const {
    std::vector<std::string> values;
    // Every matching header is returned, including repeated ones, in the order take_header stored
    // them.
    for (const Header& header : transfer_->headers())
        if (same_name(header.name, name))
            values.push_back(header.value);
    return values;
}

Outcome<std::size_t> Response::read(std::span<char> buffer) {
    return transfer_->read(buffer);
}

Client::Client(std::shared_ptr<Pool> pool) : pool_(std::move(pool)) {}

Outcome<Response> Client::send(Request request) const {
    // Blocks until the final headers arrive or the exchange ends.
    auto transfer = Transfer::start(pool_, std::move(request));
    if (!transfer)
        return std::unexpected(transfer.error());
    return Response(std::move(*transfer));
}

ClientBuilder& ClientBuilder::connect_timeout(std::chrono::milliseconds timeout) {
    connect_timeout_ = timeout;
    return *this;
}

ClientBuilder& ClientBuilder::request_timeout(std::chrono::milliseconds timeout) {
    request_timeout_ = timeout;
    return *this;
}

ClientBuilder& ClientBuilder::user_agent(std::string agent) {
    user_agent_ = std::move(agent);
    return *this;
}

ClientBuilder& ClientBuilder::add_root_certificate(Certificate certificate) {
    extra_roots_.push_back(std::move(certificate));
    return *this;
}

Outcome<Client> ClientBuilder::build() const {
    if (!curl_ready())
        return std::unexpected(
            Failure{FailureKind::Other, "the HTTP library has no OpenSSL backend"});
    // The settings are copied, so one builder can build several clients, each with its own pool.
    PoolSettings settings{connect_timeout_, request_timeout_, user_agent_, {}};
    for (const Certificate& root : extra_roots_) {
        // Roots are decoded here, so a bad certificate fails the build rather than every request.
        X509Ptr decoded = decode_certificate(root.der.data(), static_cast<long>(root.der.size()));
        if (!decoded)
            return std::unexpected(Failure{FailureKind::Other, "invalid root certificate"});
        settings.extra_roots.push_back(std::move(decoded));
    }
    CurlMultiPtr multi(curl_multi_init());
    if (!multi)
        return std::unexpected(Failure{FailureKind::Other, "cannot create the connection pool"});
    // The multi handle is moved into the pool, which owns it from now on.
    return Client(std::make_shared<Pool>(std::move(multi), std::move(settings)));
}

ClientBuilder blocking_client() {
    return ClientBuilder();
}

} // namespace orvo_net::http
