// A blocking HTTP(S) client: one request at a time per call, the response body pulled in pieces
// by the caller. Redirects are never followed; certificates are always verified.
#pragma once

#include "orvo_net/certificates.hpp"

#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvo_net::http {

enum class Method { Get, Post };

struct Header {
    std::string name;
    std::string value;
};

struct BasicCredentials {
    std::string username;
    std::string password;
};

struct Request {
    Method method = Method::Get;
    std::string url;
    std::vector<Header> headers;
    // Sent with a POST. Shared, so that sending the same request again copies nothing; the
    // transfer keeps it until the response is gone.
    std::shared_ptr<const std::string> body;
    std::optional<BasicCredentials> basic_auth;
    // Covers the whole exchange, until the caller has read the end of the body. Without one the
    // client's request timeout applies.
    std::optional<std::chrono::milliseconds> timeout;
};

enum class FailureKind {
    CertificateRejected, // the server's certificate did not verify
    TimedOut,            // the connection or the request timeout ran out
    Other,
};

struct Failure {
    FailureKind kind = FailureKind::Other;
    std::string message; // the HTTP library's description
};

template <typename T> using Outcome = std::expected<T, Failure>;

class Transfer;
class Pool;

// The status and headers of a response whose body is still arriving. Reading it drives the
// transfer: the body is never held in memory as a whole.
class Response {
  public:
    explicit Response(std::unique_ptr<Transfer> transfer);
    Response(Response&&) noexcept;
    Response& operator=(Response&&) noexcept;
    ~Response();

    [[nodiscard]] int status() const;
    // The values of every header named `name` (any letter case), in the order received.
    [[nodiscard]] std::vector<std::string> header_values(std::string_view name) const;
    // Reads at most buffer.size() bytes of the body; 0 at its end.
    [[nodiscard]] Outcome<std::size_t> read(std::span<char> buffer);

  private:
    std::unique_ptr<Transfer> transfer_;
};

// Connections are pooled per client and never shared with another client, so a connection
// trusted through one client's extra roots is not reused by a client without them. A client is
// used by one thread at a time.
class Client {
  public:
    explicit Client(std::shared_ptr<Pool> pool);
    // Returns once the response's status and headers have arrived.
    [[nodiscard]] Outcome<Response> send(Request request) const;

  private:
    std::shared_ptr<Pool> pool_;
};

class ClientBuilder {
  public:
    ClientBuilder& connect_timeout(std::chrono::milliseconds timeout);
    ClientBuilder& request_timeout(std::chrono::milliseconds timeout);
    ClientBuilder& user_agent(std::string agent);
    // Trusted in addition to the system's default roots.
    ClientBuilder& add_root_certificate(Certificate certificate);

    [[nodiscard]] Outcome<Client> build() const;

  private:
    std::chrono::milliseconds connect_timeout_{std::chrono::seconds(10)};
    std::chrono::milliseconds request_timeout_{std::chrono::seconds(60)};
    std::string user_agent_;
    std::vector<Certificate> extra_roots_;
};

// A builder with the defaults: 10 s to connect, 60 s per request, the system's roots only.
[[nodiscard]] ClientBuilder blocking_client();

} // namespace orvo_net::http
