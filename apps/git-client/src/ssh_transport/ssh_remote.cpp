/*
 * Turns a Git SSH remote address into host, port, user and path. It accepts either a URL with an
 * SSH scheme or the scp-like "user@host:path" form, choosing by whether "://" appears anywhere. A
 * missing user is filled in from configuration or the environment. The finished remote is then
 * checked for empty fields, a path starting with '-' and control characters. remote_command builds
 * the remote shell command with the path single-quoted.
 */
#include "ssh_transport/ssh_remote.hpp"

#include "core/text.hpp"
#include "ssh_transport/url_parser.hpp"
#include "transport/subtransport.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace git_client {
namespace {

constexpr auto no_separator = "SSH remote must have host:path or ssh:// form";
constexpr auto invalid_url = "invalid SSH URL";
constexpr auto unsupported_components = "unsupported SSH URL components";
constexpr auto no_host = "SSH URL has no host";
constexpr auto invalid_escape = "invalid percent escape in SSH URL";
constexpr auto not_utf8 = "SSH URL is not UTF-8";
constexpr auto no_user = "SSH remote needs a username";
constexpr auto invalid_fields = "invalid SSH host, username, or repository path";

constexpr std::array<std::string_view, 3> ssh_schemes{"ssh", "git+ssh", "ssh+git"};

std::string_view strip_brackets(std::string_view host) {
    // Every leading '[' and trailing ']' is removed, so "[::1]" becomes "::1".
    while (host.starts_with('['))
        host.remove_prefix(1);
    while (host.ends_with(']'))
        host.remove_suffix(1);
    return host;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

Result<std::string> percent_decode(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Fewer than two characters after '%' is an error, so "%4" at the end fails.
        if (text.size() - i < 3)
            return fail(invalid_escape);
        const int high = hex_value(text[i + 1]);
        const int low = hex_value(text[i + 2]);
        if (high < 0 || low < 0)
            return fail(invalid_escape);
        // For example, "%41" adds the byte 0x41. Decoded bytes are checked as UTF-8 only once the
        // whole text is done.
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (!is_valid_utf8(decoded))
        return fail(not_utf8);
    return decoded;
}

Result<SshRemote> parse_scp_like(std::string_view address) {
    std::size_t separator = std::string_view::npos;
    // With a '[', the separator is the colon of the first "]:" after it, so "git@[::1]:repo"
    // splits at index 9. A '[' with no "]:" after it leaves no separator; without a '[', the first
    // colon is used.
    if (const auto bracket = address.find('['); bracket != std::string_view::npos) {
        if (const auto close = address.find("]:", bracket); close != std::string_view::npos)
            separator = close + 1;
    } else {
        separator = address.find(':');
    }
    if (separator == std::string_view::npos)
        return fail(no_separator);
    const std::string_view authority = address.substr(0, separator);
    SshRemote remote;
    remote.path = address.substr(separator + 1);
    std::string_view host = authority;
    // The last '@' splits user from host, so a user name may itself contain '@'.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        remote.user = authority.substr(0, at);
        host = authority.substr(at + 1);
    }
    remote.host = strip_brackets(host);
    return remote;
}

Result<SshRemote> parse_url_form(std::string_view address) {
    const auto url = parse_url(address);
    if (!url)
        return fail(invalid_url);
    // Passwords, queries and fragments are refused rather than ignored.
    if (std::find(ssh_schemes.begin(), ssh_schemes.end(), url->scheme) == ssh_schemes.end() ||
        !url->password.empty() || url->query || url->fragment)
        return fail(unsupported_components);
    if (!url->host)
        return fail(no_host);
    SshRemote remote;
    // The host is taken without percent decoding; only the user and path are decoded.
    remote.host = strip_brackets(*url->host);
    remote.port = url->port.value_or(default_ssh_port);
    auto user = percent_decode(url->username);
    if (!user)
        return std::unexpected(std::move(user.error()));
    remote.user = std::move(*user);
    // "/~/repo.git" and "/~alice/repo.git" name paths relative to a home directory.
    std::string_view path = url->path;
    // Removing the leading slash turns "/~/repo.git" into "~/repo.git".
    if (path.starts_with("/~"))
        path.remove_prefix(1);
    auto decoded_path = percent_decode(path);
    if (!decoded_path)
        return std::unexpected(std::move(decoded_path.error()));
    remote.path = std::move(*decoded_path);
    return remote;
}

Result<std::string> resolve_user(const UserSources& users) {
    // An empty configured user falls through to the environment, but an empty USER is returned as
    // is and later fails is_valid.
    if (users.configured && !users.configured->empty())
        return *users.configured;
    if (users.user_variable)
        return *users.user_variable;
    if (users.username_variable)
        return *users.username_variable;
    return fail(no_user);
}

// Code points below U+0020 and from U+007F to U+009F; text that is not UTF-8 counts as having
// one, since it cannot be checked.
bool has_control_character(std::string_view text) {
    if (!is_valid_utf8(text))
        return true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f)
            return true;
        // U+0080 to U+009F are encoded as C2 80 to C2 9F.
        if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f)
            return true;
    }
    return false;
}

bool is_valid(const SshRemote& remote) {
    return !remote.host.empty() && !remote.user.empty() && !remote.path.empty() &&
           !remote.path.starts_with('-') && !has_control_character(remote.host) &&
           !has_control_character(remote.user) && !has_control_character(remote.path);
}

std::optional<std::string> utf8_variable(const char* name) {
    const char* value = std::getenv(name);
    // Unset or non-UTF-8 variables count as absent, so resolve_user moves on to the next source.
    if (!value || !is_valid_utf8(value))
        return std::nullopt;
    return std::string(value);
}

} // namespace

UserSources UserSources::from_environment(std::optional<std::string> configured) {
    return {std::move(configured), utf8_variable("USER"), utf8_variable("USERNAME")};
}

Result<SshRemote> parse_ssh_remote(std::string_view address, const UserSources& users) {
    auto remote = address.find("://") != std::string_view::npos ? parse_url_form(address)
                                                                : parse_scp_like(address);
    if (!remote)
        return remote;
    // The user is resolved only when the address names none.
    if (remote->user.empty()) {
        auto user = resolve_user(users);
        if (!user)
            return std::unexpected(std::move(user.error()));
        remote->user = std::move(*user);
    }
    if (!is_valid(*remote))
        return fail(invalid_fields);
    return remote;
}

std::string remote_command(git_smart_service_t service, std::string_view path) {
    std::string quoted;
    for (const char c : path) {
        // Each quote closes the quoting, adds an escaped quote and reopens it: a'b is sent as
        // 'a'\''b'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return std::string(service_name(service)) + " '" + quoted + "'";
}

} // namespace git_client
