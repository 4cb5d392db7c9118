/*
 * Plugs the SSH subtransport into the transport bridge. Each factory call first refuses a
 * configuration or environment that asks for a custom SSH program, then builds a subtransport with
 * the snapshot's credential.username.
 */
#include "ssh_transport/ssh_transport.hpp"

#include "core/git_handles.hpp"
#include "ssh_transport/ssh_subtransport.hpp"
#include "transport/transport_bridge.hpp"

#include <cstdlib>
#include <optional>
#include <string>

namespace git_client {
namespace {

// A value that cannot be read as text counts as absent.
std::optional<std::string> config_string(git_config& config, const char* key) {
    GitBuf value;
    // Any nonzero code, whether the key is missing or the read failed, yields nullopt.
    if (git_config_get_string_buf(value.get(), &config, key) != 0)
        return std::nullopt;
    return value.str();
}

} // namespace

Status refuse_custom_ssh_command(git_config& config) {
    // Only presence counts, so an empty GIT_SSH variable or an empty core.sshCommand still
    // refuses.
    if (config_string(config, "core.sshCommand") || std::getenv("GIT_SSH_COMMAND") ||
        std::getenv("GIT_SSH"))
        return fail("custom SSH commands are unsupported by the built-in SSH transport");
    return {};
}

SubtransportFactory ssh_subtransport_factory(const SshBounds& bounds) {
    return {
        Connection::Stateful,
        [bounds](ConfigPtr config_snapshot, git_remote*) -> Result<std::unique_ptr<Subtransport>> {
            if (auto allowed = refuse_custom_ssh_command(*config_snapshot); !allowed)
                return std::unexpected(std::move(allowed.error()));
            return std::make_unique<SshSubtransport>(
                config_string(*config_snapshot, "credential.username"), bounds);
        }};
}

void install_ssh_transport(const SshBounds& bounds) {
    install_subtransport_factory(TransportFamily::Ssh, ssh_subtransport_factory(bounds));
}

} // namespace git_client
