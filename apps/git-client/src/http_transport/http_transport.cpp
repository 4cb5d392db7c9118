/*
 * Builds the subtransport libgit2 uses for http and https remotes. The creation path refuses a
 * configuration that switches off certificate verification. It then builds a blocking client with
 * the connect and request bounds, the user agent and any extra roots from http.sslCAInfo, collects
 * credential scopes for the remote's URL and push URL, and hands all of these to HttpSubtransport.
 * The factory wraps this as a request-response connection, and install_http_transport registers it
 * for the Http family.
 */
#include "http_transport/http_transport.hpp"

#include "core/git_handles.hpp"
#include "http_transport/ca_bundle.hpp"
#include "http_transport/http_subtransport.hpp"
#include "orvo_net/url.hpp"
#include "transport/transport_bridge.hpp"

namespace git_client {
namespace {

constexpr auto user_agent = "git/orvo";

Result<orvo_net::http::Client> configured_client(git_config& config) {
    auto builder = orvo_net::http::blocking_client();
    builder.connect_timeout(http_connect_bound)
        .request_timeout(http_request_bound)
        .user_agent(user_agent);
    GitBuf bundle_path;
    // A return of 0 means the path is set, and GIT_ENOTFOUND means it is unset. Any other code is
    // a configuration error.
    const int code = git_config_get_path(bundle_path.get(), &config, "http.sslCAInfo");
    if (code == 0) {
        // A bundle that cannot be loaded fails the whole subtransport; it does not connect without
        // those roots.
        auto roots = load_ca_bundle(bundle_path.str());
        if (!roots)
            return std::unexpected(roots.error());
        for (orvo_net::Certificate& root : *roots)
            builder.add_root_certificate(std::move(root));
    } else if (code != GIT_ENOTFOUND) {
        return fail("invalid Git HTTPS CA bundle configuration");
    }
    auto client = builder.build();
    if (!client)
        return fail("could not initialize the Git TLS client");
    return std::move(*client);
}

// The scopes of the remote's URL and push URL, for those that are http or https URLs.
Result<std::vector<CredentialScope>> credential_scopes(git_config& config, git_remote* owner) {
    std::vector<CredentialScope> scopes;
    // Without an owning remote (an operation on a bare URL) there are no scopes, and the
    // subtransport runs with none.
    if (!owner)
        return scopes;
    // URL first, then push URL, the order HttpSubtransport expects. Either one may be unset.
    for (const char* url : {git_remote_url(owner), git_remote_pushurl(owner)}) {
        if (!url)
            continue;
        const auto parsed = orvo_net::parse_url(url);
        // An unparsable or non-HTTP URL is skipped rather than failing. A remote with an ssh push
        // URL still gets the scope of its https URL.
        if (!parsed || (parsed->scheme != "http" && parsed->scheme != "https"))
            continue;
        auto scope = build_credential_scope(config, {url, parsed->scheme, parsed->host,
                                                     parsed->port, parsed->path, parsed->username});
        if (!scope)
            return std::unexpected(scope.error());
        scopes.push_back(std::move(*scope));
    }
    return scopes;
}

} // namespace

Result<std::unique_ptr<Subtransport>>
create_http_subtransport(git_config& config, git_remote* owner, const HttpBounds& bounds) {
    // Unset or unreadable counts as verifying; there is no way to switch verification off.
    int verify = 1;
    // Only a value that is present, readable and false fails. Any nonzero return leaves verify at
    // 1.
    if (git_config_get_bool(&verify, &config, "http.sslVerify") == 0 && !verify)
        return fail("disabling Git HTTPS certificate verification is not supported");
    auto client = configured_client(config);
    if (!client)
        return std::unexpected(client.error());
    auto scopes = credential_scopes(config, owner);
    if (!scopes)
        return std::unexpected(scopes.error());
    return std::make_unique<HttpSubtransport>(std::move(*client), std::move(*scopes), bounds);
}

SubtransportFactory http_subtransport_factory(HttpBounds bounds) {
    // The bounds are captured by value, and each call builds a fresh subtransport from the
    // configuration snapshot it is given.
    return {Connection::RequestResponse, [bounds](ConfigPtr config, git_remote* owner) {
                return create_http_subtransport(*config, owner, bounds);
            }};
}

void install_http_transport() {
    // Uses the default bounds.
    install_subtransport_factory(TransportFamily::Http, http_subtransport_factory());
}

} // namespace git_client
