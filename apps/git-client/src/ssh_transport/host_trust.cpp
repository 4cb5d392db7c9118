#include "ssh_transport/host_trust.hpp"

#include "core/text.hpp"
#include "ssh_transport/agent_protocol.hpp"
#include "ssh_transport/libssh_support.hpp"
#include "ssh_transport/unique_fd.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <fmt/core.h>
#include <optional>
#include <string_view>
#include <vector>

namespace git_client {
namespace {

constexpr auto unreadable = "cannot read ~/.ssh/known_hosts; trust the server explicitly first";
constexpr auto malformed_revoked = "malformed revoked SSH host key";
constexpr auto unparsable_revoked = "cannot parse revoked SSH host key";
constexpr auto revoked = "SSH host key is explicitly revoked";
constexpr auto unknown = "unknown SSH host key; verify and add it to ~/.ssh/known_hosts first";

std::optional<std::string> read_file(const std::filesystem::path& path) {
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file)
        return std::nullopt;
    std::string text;
    std::array<char, 8192> chunk;
    for (;;) {
        const ssize_t count = ::read(file.get(), chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            return text;
        text.append(chunk.data(), static_cast<std::size_t>(count));
    }
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !is_blank(line[i]))
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

int base64_value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

std::optional<std::string> decode_base64(std::string_view text) {
    while (text.ends_with('='))
        text.remove_suffix(1);
    std::string bytes;
    unsigned bits = 0;
    int bit_count = 0;
    for (const char c : text) {
        const int value = base64_value(c);
        if (value < 0)
            return std::nullopt;
        bits = bits << 6 | static_cast<unsigned>(value);
        bit_count += 6;
        if (bit_count >= 8) {
            bit_count -= 8;
            bytes += static_cast<char>(bits >> bit_count & 0xff);
        }
    }
    return bytes;
}

// libssh parses a base64 key only when told its type, which the blob itself names first.
Result<SshKeyPtr> parse_key_blob(std::string_view base64) {
    const auto blob = decode_base64(base64);
    const auto type_name = blob ? WireReader(*blob).string() : std::nullopt;
    const auto type =
        type_name ? ssh_key_type_from_name(std::string(*type_name).c_str()) : SSH_KEYTYPE_UNKNOWN;
    ssh_key key = nullptr;
    if (type == SSH_KEYTYPE_UNKNOWN ||
        ssh_pki_import_pubkey_base64(std::string(base64).c_str(), type, &key) != SSH_OK)
        return fail(unparsable_revoked);
    return SshKeyPtr(key);
}

bool same_key(ssh_key a, ssh_key b) {
    return ssh_key_cmp(a, b, SSH_KEY_CMP_PUBLIC) == 0;
}

// Every "@revoked" line names a key that is refused whatever host the line is for.
Status check_revocations(const std::vector<std::string_view>& lines, ssh_key server_key) {
    for (const auto line : lines) {
        const auto fields = fields_of(line);
        if (fields.empty() || fields[0] != "@revoked")
            continue;
        if (fields.size() < 4)
            return fail(malformed_revoked);
        auto key = parse_key_blob(fields[3]);
        if (!key)
            return std::unexpected(std::move(key.error()));
        if (same_key(key->get(), server_key))
            return fail(revoked);
    }
    return {};
}

// The name the session's host is listed under: bare for the default port, else "[host]:port".
std::string lookup_name(ssh_session session) {
    char* host = nullptr;
    unsigned int port = 22;
    ssh_options_get(session, SSH_OPTIONS_HOST, &host);
    ssh_options_get_port(session, &port);
    std::string name = host ? host : "";
    ssh_string_free_char(host);
    return port == 22 ? name : fmt::format("[{}]:{}", name, port);
}

// The first line listing a key of the server key's type for this host, other than the server's:
// what the known-hosts check counts as a changed key.
std::optional<std::size_t> changed_key_line(ssh_session session,
                                            const std::vector<std::string_view>& lines,
                                            ssh_key server_key) {
    const std::string name = lookup_name(session);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ssh_knownhosts_entry* raw = nullptr;
        if (ssh_known_hosts_parse_line(name.c_str(), std::string(lines[i]).c_str(), &raw) != SSH_OK)
            continue;
        const KnownHostsEntryPtr entry(raw);
        if (ssh_key_type(entry->publickey) == ssh_key_type(server_key) &&
            !same_key(entry->publickey, server_key))
            return i + 1;
    }
    return std::nullopt;
}

} // namespace

std::filesystem::path known_hosts_file(const std::filesystem::path& home) {
    return home / ".ssh" / "known_hosts";
}

Status check_host_trust(ssh_session session, const std::filesystem::path& known_hosts) {
    const auto text = read_file(known_hosts);
    if (!text || !is_valid_utf8(*text))
        return fail(unreadable);
    ssh_key raw_key = nullptr;
    if (ssh_get_server_publickey(session, &raw_key) != SSH_OK)
        return std::unexpected(libssh_error(session));
    const SshKeyPtr server_key(raw_key);
    const auto lines = lines_of(*text);
    if (auto not_revoked = check_revocations(lines, server_key.get()); !not_revoked)
        return not_revoked;

    switch (ssh_session_is_known_server(session)) {
    case SSH_KNOWN_HOSTS_OK:
        return {};
    case SSH_KNOWN_HOSTS_CHANGED: {
        const auto line = changed_key_line(session, lines, server_key.get());
        return fail(line ? fmt::format("The server key changed at line {}", *line)
                         : std::string("The server key changed"));
    }
    case SSH_KNOWN_HOSTS_ERROR:
        return std::unexpected(libssh_error(session));
    case SSH_KNOWN_HOSTS_OTHER:
    case SSH_KNOWN_HOSTS_UNKNOWN:
    case SSH_KNOWN_HOSTS_NOT_FOUND:
        break;
    }
    return fail(unknown);
}

} // namespace git_client
