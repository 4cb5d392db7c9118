/*
 * Opens an SSH connection in a fixed order: find the known-hosts file, connect TCP, configure
 * libssh on that socket, handshake, check host trust, authenticate through the agent and send the
 * exec request. One Deadline covers every step. Before each blocking libssh call, the session
 * timeout is reset to what remains of it. If any step fails after the deadline has passed, the
 * caller sees a single timeout error instead of that step's own.
 */
#include "ssh_transport/ssh_opening.hpp"

#include "ssh_transport/agent_authentication.hpp"
#include "ssh_transport/host_trust.hpp"
#include "ssh_transport/tcp_connect.hpp"

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace git_client {
namespace {

constexpr auto timed_out = "SSH connection or authentication timed out";
constexpr auto no_home = "no home directory for SSH host trust";
constexpr auto goodbye = "Git operation finished";

std::optional<std::filesystem::path> home_directory() {
    // HOME wins when set and non-empty; otherwise the password database entry for the real user id
    // is used.
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home);
    // The buffer has a fixed size: an entry that does not fit makes getpwuid_r fail, which is
    // reported as no home directory.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir || !*found->pw_dir)
        return std::nullopt;
    return std::filesystem::path(found->pw_dir);
}

// libssh expands '%' escapes in the known-hosts path it is given; a literal '%' is written "%%".
std::string escaped_for_libssh(const std::filesystem::path& path) {
    std::string escaped;
    // For example, "/home/a%b/.ssh/known_hosts" becomes "/home/a%%b/.ssh/known_hosts".
    for (const char c : path.string()) {
        escaped += c;
        if (c == '%')
            escaped += '%';
    }
    return escaped;
}

// The session talks over our socket and reads no SSH configuration files: the address, the agent
// and `known_hosts` are all that decide. libssh reads `known_hosts` only to prefer the host key
// types listed for the host; whether the key is trusted is decided by check_host_trust.
Status configure(ssh_session session, const SshRemote& remote, int socket,
                 const std::filesystem::path& known_hosts) {
    // libssh reads the port through an unsigned int pointer, so the remote's port is copied into
    // one.
    const unsigned int port = remote.port;
    const bool read_configuration_files = false;
    // The && chain stops at the first option libssh rejects, and libssh_error then reports that
    // failure's message.
    const bool set =
        ssh_options_set(session, SSH_OPTIONS_HOST, remote.host.c_str()) == SSH_OK &&
        ssh_options_set(session, SSH_OPTIONS_PORT, &port) == SSH_OK &&
        ssh_options_set(session, SSH_OPTIONS_USER, remote.user.c_str()) == SSH_OK &&
        ssh_options_set(session, SSH_OPTIONS_FD, &socket) == SSH_OK &&
        ssh_options_set(session, SSH_OPTIONS_KNOWNHOSTS, escaped_for_libssh(known_hosts).c_str()) ==
            SSH_OK &&
        ssh_options_set(session, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null") == SSH_OK &&
        ssh_options_set(session, SSH_OPTIONS_PROCESS_CONFIG, &read_configuration_files) == SSH_OK &&
        ssh_session_set_disconnect_message(session, goodbye) == SSH_OK;
    if (!set)
        return std::unexpected(libssh_error(session));
    return {};
}

// libssh waits for the exec request's answer; a refusal reaches the caller through the first
// read, like any other way the command can fail to run.
Status start_command(SshConnection& connection, const std::string& command,
                     const Deadline& deadline) {
    ssh_session session = connection.session.get();
    give_remaining_time(session, deadline);
    if (auto opened = connection.open_channel(); !opened)
        return opened;
    // The timeout is set again before the exec request because opening the channel has used some
    // of the remaining time.
    give_remaining_time(session, deadline);
    if (ssh_channel_request_exec(connection.channel.get(), command.c_str()) == SSH_OK)
        return {};
    // Only SSH_REQUEST_DENIED counts as a refusal; any other error ends the opening.
    if (ssh_get_error_code(session) != SSH_REQUEST_DENIED)
        return std::unexpected(libssh_error(session));
    connection.command_refused = true;
    return {};
}

Result<SshConnection> connect_within(const SshRemote& remote, const std::string& command,
                                     const Deadline& deadline) {
    const auto home = home_directory();
    if (!home)
        return fail(no_home);
    const auto known_hosts = known_hosts_file(*home);
    auto socket = connect_tcp(remote.host, remote.port, deadline);
    if (!socket)
        return std::unexpected(std::move(socket.error()));
    SshConnection connection(std::move(*socket));
    // ssh_new can return null; the session is checked here before any use.
    if (!connection.session)
        return fail("cannot create an SSH session");
    // The result of arm is held in a local until this function returns.
    const auto armed = connection.alarm->arm(deadline);
    ssh_session session = connection.session.get();
    if (auto configured = configure(session, remote, connection.socket.get(), known_hosts);
        !configured)
        return std::unexpected(std::move(configured.error()));
    give_remaining_time(session, deadline);
    if (ssh_connect(session) != SSH_OK)
        return std::unexpected(libssh_error(session));
    // The host key is checked after the handshake and before authentication, so the agent is never
    // used with a server that fails the trust check.
    if (auto trusted = check_host_trust(session, known_hosts); !trusted)
        return std::unexpected(std::move(trusted.error()));
    if (auto authenticated = authenticate_with_agent(session, deadline); !authenticated)
        return std::unexpected(std::move(authenticated.error()));
    if (auto started = start_command(connection, command, deadline); !started)
        return std::unexpected(std::move(started.error()));
    return connection;
}

} // namespace

Result<SshConnection> open_ssh_connection(const SshRemote& remote, const std::string& command,
                                          std::chrono::milliseconds bound) {
    const Deadline deadline(bound);
    auto connection = connect_within(remote, command, deadline);
    // A resolver that never answers, for example, fails with its own message, but because the
    // deadline has passed by then, timed_out replaces it.
    if (!connection && deadline.passed())
        return fail(timed_out);
    return connection;
}

} // namespace git_client
