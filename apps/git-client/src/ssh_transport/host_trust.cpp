#include "ssh_transport/host_trust.hpp"

#include "core/text.hpp"
#include "handle_owners/unique_fd.hpp"
#include "ssh_transport/known_hosts_lines.hpp"
#include "ssh_transport/libssh_support.hpp"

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
constexpr auto unknown = "unknown SSH host key; verify and add it to ~/.ssh/known_hosts first";

std::optional<std::string> read_file(const std::filesystem::path& path) {
    const handle_owners::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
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

// How the known-hosts lines list the server's key for the host the session reached, decided from
// the text already read, in libssh's known-hosts format.
struct Listing {
    bool trusted = false;
    // The first line listing another key of the server key's type for this host: a changed key.
    std::optional<std::size_t> changed_line;
};

Listing listing_of(ssh_session session, const std::vector<std::string_view>& lines,
                   ssh_key server_key) {
    const std::string name = lookup_name(session);
    Listing listing;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t start = lines[i].find_first_not_of(" \t\r\v\f");
        // Comments and blank lines list nothing; marker lines ("@revoked", "@cert-authority")
        // name no host.
        if (start == std::string_view::npos || lines[i][start] == '#' || lines[i][start] == '@')
            continue;
        ssh_knownhosts_entry* raw = nullptr;
        // Lines for other hosts, and lines that do not parse, list nothing for this host.
        if (ssh_known_hosts_parse_line(name.c_str(), std::string(lines[i].substr(start)).c_str(),
                                       &raw) != SSH_OK)
            continue;
        const KnownHostsEntryPtr entry(raw);
        if (same_public_key(entry->publickey, server_key))
            return {true, std::nullopt};
        if (ssh_key_type(entry->publickey) == ssh_key_type(server_key) && !listing.changed_line)
            listing.changed_line = i + 1;
    }
    return listing;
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
    const auto lines = known_hosts_lines(*text);
    if (auto not_revoked = check_revocations(lines, server_key.get()); !not_revoked)
        return not_revoked;

    const Listing listing = listing_of(session, lines, server_key.get());
    if (listing.trusted)
        return {};
    if (listing.changed_line)
        return fail(fmt::format("The server key changed at line {}", *listing.changed_line));
    return fail(unknown);
}

} // namespace git_client
