/*
 * Carries one smart HTTP operation's requests to a Git server. create checks the URL, finds its
 * credential scope and fixes a deadline for the whole operation. exchange builds each request with
 * prepare, bounds it by the time left, and on a 401 calls authenticate once to fill Basic
 * credentials from the helpers before resending. A response is accepted only with a 2xx status and
 * the content type that matches the service, and the errors libgit2 must recognize carry its
 * network codes.
 */
#include "http_transport/http_remote.hpp"

#include "core/text.hpp"
#include "credential/credential_fill.hpp"
#include "http_transport/www_authenticate.hpp"
#include "transport/subtransport.hpp"

#include <algorithm>
#include <fmt/core.h>

namespace git_client {
namespace {

using Clock = HttpRemote::Clock;
namespace http = orvo_net::http;

// Adding `span` to `start` could pass the clock's largest time point, so the check compares
// against the room left instead and nothing overflows.
std::optional<Clock::time_point> checked_after(Clock::time_point start, Clock::duration span) {
    if (span > Clock::time_point::max() - start)
        return std::nullopt;
    return start + span;
}

// A failure that libgit2 must see with its own error code.
Error coded_error(std::string message, int code) {
    Error error(std::move(message));
    error.git_code = code;
    error.git_class = GIT_ERROR_NET;
    return error;
}

// Only a rejected certificate carries GIT_ECERTIFICATE; timeouts and other failures are plain
// errors.
Error send_error(const http::Failure& failure) {
    switch (failure.kind) {
    case http::FailureKind::CertificateRejected:
        return coded_error("Git HTTPS certificate verification failed", GIT_ECERTIFICATE);
    case http::FailureKind::TimedOut:
        return Error("Git HTTP request timed out");
    case http::FailureKind::Other:
        break;
    }
    return Error("Git HTTP request failed");
}

// Gives application/x-<service name>-advertisement or -result; the request body's type uses
// -request instead, in prepare.
std::string media_type(git_smart_service_t service) {
    return fmt::format("application/x-{}-{}", service_name(service),
                       is_advertisement(service) ? "advertisement" : "result");
}

bool has_content_type(const http::Response& response, const std::string& expected) {
    const auto values = response.header_values("Content-Type");
    if (values.empty())
        return false;
    const std::string_view value = values.front();
    // Parameters after ';' are cut and spaces trimmed, so "application/x-name-result; charset=x"
    // matches; only the first Content-Type header counts, and a response without one fails.
    return trim(value.substr(0, value.find(';'))) == expected;
}

} // namespace

HttpRemote::HttpRemote(std::string url, orvo_net::Url request_url, CredentialScope scope,
                       Clock::time_point deadline, http::Client client, HttpBounds bounds)
    : url_(std::move(url)), request_url_(std::move(request_url)), scope_(std::move(scope)),
      deadline_(deadline), client_(std::move(client)), bounds_(bounds) {}

Result<std::shared_ptr<HttpRemote>> HttpRemote::create(const std::string& url,
                                                       const std::vector<CredentialScope>& scopes,
                                                       http::Client client,
                                                       const HttpBounds& bounds) {
    auto parsed = orvo_net::parse_url(url);
    if (!parsed)
        return fail("invalid Git HTTP URL");
    if ((parsed->scheme != "http" && parsed->scheme != "https") || parsed->host.empty() ||
        parsed->query || parsed->fragment || !parsed->password.empty())
        return fail("Git HTTP requires an HTTP(S) URL without query, fragment, or embedded "
                    "password");
    // The scope is found by the exact URL string, so the scopes must list it as given.
    const auto scope = std::ranges::find(scopes, url, &CredentialScope::url);
    if (scope == scopes.end())
        return fail("Git HTTP remote has no matching credential scope");
    // The user name reaches the server through Basic authentication only.
    parsed->username.clear();
    // The operation bound starts counting here at creation, not at the first request.
    const auto deadline = checked_after(Clock::now(), bounds.operation);
    if (!deadline)
        return fail("Git HTTP deadline exceeds the clock range");
    return std::make_shared<HttpRemote>(url, std::move(*parsed), *scope, *deadline,
                                        std::move(client), bounds);
}

Result<Clock::duration> HttpRemote::remaining() const {
    const auto left = deadline_ - Clock::now();
    if (left <= Clock::duration::zero())
        return fail("Git HTTP operation timed out");
    return left;
}

http::Request HttpRemote::prepare(git_smart_service_t service,
                                  const std::shared_ptr<const std::string>& body) const {
    const std::string name(service_name(service));
    orvo_net::Url target = request_url_;
    const std::size_t kept = target.path.find_last_not_of('/');
    // Trailing slashes are stripped before the service part is appended: "/repo.git//" becomes
    // "/repo.git", and a path of only slashes becomes empty.
    target.path.resize(kept == std::string::npos ? 0 : kept + 1);
    http::Request request;
    request.headers.push_back({"Accept", media_type(service)});
    if (is_advertisement(service)) {
        target.path += "/info/refs";
        target.query = "service=" + name;
    } else {
        target.path += "/" + name;
        request.method = http::Method::Post;
        request.headers.push_back({"Content-Type", fmt::format("application/x-{}-request", name)});
        request.body = body;
    }
    request.url = target.to_string();
    return request;
}

Status HttpRemote::authenticate(const http::Response& challenge) {
    // A second 401 after credentials were sent means they were refused; failing here also ends the
    // loop in exchange, which would otherwise resend without end.
    if (authentication_attempted_)
        return std::unexpected(coded_error(
            "authentication failed: Git server rejected the supplied credentials", GIT_EAUTH));
    authentication_attempted_ = true;
    if (!offers_basic_authentication(challenge.header_values("WWW-Authenticate")))
        return fail("Git server did not offer supported HTTP Basic authentication");
    auto left = remaining();
    if (!left)
        return std::unexpected(left.error());
    // The helpers get at most credential_fill_bound, and never more than the operation has left.
    const auto fill_deadline =
        checked_after(Clock::now(), std::min<Clock::duration>(*left, credential_fill_bound));
    if (!fill_deadline)
        return fail("credential deadline unavailable");
    // The scope's configured user name is passed to the helpers, since the URL's own user name was
    // cleared in create.
    auto credentials = fill_credentials(scope_, scope_.username, *fill_deadline);
    if (!credentials)
        return std::unexpected(credentials.error());
    credentials_ =
        http::BasicCredentials{std::move(credentials->username), std::move(credentials->password)};
    return {};
}

Result<http::Response> HttpRemote::exchange(git_smart_service_t service,
                                            const std::shared_ptr<const std::string>& body) {
    // The lock serializes exchanges on one remote, since credentials_ and
    // authentication_attempted_ change during an exchange.
    const std::lock_guard lock(state_lock_);
    http::Request request = prepare(service, body);
    for (;;) {
        auto left = remaining();
        if (!left)
            return std::unexpected(left.error());
        // Each request gets the smaller of the per-request bound and the time left, rounded up to
        // whole milliseconds: a 60 s bound with 2.5 s left gives 2500 ms.
        request.timeout = std::chrono::ceil<std::chrono::milliseconds>(
            std::min<Clock::duration>(*left, bounds_.request));
        // Set only by authenticate, so requests before the first 401 carry whatever credentials_
        // held at construction.
        request.basic_auth = credentials_;
        auto response = client_.send(request);
        if (!response)
            return std::unexpected(send_error(response.error()));
        const int status = response->status();
        if (status == 401) {
            if (auto authenticated = authenticate(*response); !authenticated)
                return std::unexpected(authenticated.error());
            // The same request is resent with the new credentials and a freshly computed timeout.
            continue;
        }
        if (status < 200 || status > 299)
            return fail(fmt::format("Git HTTP server returned status {}", status));
        if (!has_content_type(*response, media_type(service)))
            return fail("Git server did not return the expected smart HTTP content type");
        return std::move(*response);
    }
}

} // namespace git_client
