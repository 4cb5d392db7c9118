/*
 * Parses a URL with libcurl's URL API into a plain Url value and prints it back. parse_url sets
 * the whole text on a curl URL handle, then reads each part through url_part. The scheme, host and
 * path are required, and the scheme and host are lower-cased. The user, password, port, query and
 * fragment are optional. to_string joins the stored parts again without re-escaping them.
 */
#include "orvo_net/url.hpp"

#include "orvo_net/curl_handles.hpp"

#include <charconv>

namespace orvo_net {
namespace {

// Any curl error, including a part that is absent, becomes nullopt. The returned text is owned by
// a CurlTextPtr and copied into a std::string before that owner releases it.
std::optional<std::string> url_part(CURLU* url, CURLUPart part, unsigned int flags = 0) {
    char* raw = nullptr;
    if (curl_url_get(url, part, &raw, flags) != CURLUE_OK)
        return std::nullopt;
    const CurlTextPtr text(raw);
    return std::string(text.get());
}

std::string ascii_lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

std::optional<Url> parse_url(std::string_view text) {
    if (!curl_ready())
        return std::nullopt;
    const CurlUrlPtr handle(curl_url());
    if (!handle)
        return std::nullopt;
    const std::string owned(text);
    // CURLU_NON_SUPPORT_SCHEME lets curl accept schemes it cannot fetch itself, so any absolute
    // URL parses.
    if (curl_url_set(handle.get(), CURLUPART_URL, owned.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
        CURLUE_OK)
        return std::nullopt;

    Url url;
    auto scheme = url_part(handle.get(), CURLUPART_SCHEME);
    auto host = url_part(handle.get(), CURLUPART_HOST);
    auto path = url_part(handle.get(), CURLUPART_PATH);
    if (!scheme || !host || !path)
        return std::nullopt;
    url.scheme = ascii_lower(std::move(*scheme));
    url.host = ascii_lower(std::move(*host));
    url.path = std::move(*path);
    url.username = url_part(handle.get(), CURLUPART_USER).value_or("");
    url.password = url_part(handle.get(), CURLUPART_PASSWORD).value_or("");
    if (auto port = url_part(handle.get(), CURLUPART_PORT, CURLU_NO_DEFAULT_PORT)) {
        std::uint16_t number = 0;
        const auto [end, error] =
            std::from_chars(port->data(), port->data() + port->size(), number);
        // The port must be all digits and fit 16 bits. "70000" overflows std::uint16_t and rejects
        // the whole URL.
        if (error != std::errc() || end != port->data() + port->size())
            return std::nullopt;
        url.port = number;
    }
    url.query = url_part(handle.get(), CURLUPART_QUERY);
    url.fragment = url_part(handle.get(), CURLUPART_FRAGMENT);
    return url;
}

std::string Url::to_string() const {
    std::string text = scheme + "://";
    // The user part is written when either the username or the password is set. Username "u" with
    // no password gives "u@", and only password "p" gives ":p@".
    if (!username.empty() || !password.empty()) {
        text += username;
        if (!password.empty()) {
            text += ':';
            text += password;
        }
        text += "@";
    }
    text += host;
    if (port) {
        text += ':';
        text += std::to_string(*port);
    }
    text += path;
    // A present but empty query still writes a lone '?'. The same holds for an empty fragment and
    // '#'.
    if (query) {
        text += '?';
        text += *query;
    }
    if (fragment)
        text += "#" + *fragment;
    return text;
}

} // namespace orvo_net
