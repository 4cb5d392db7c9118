#include "ssh_transport/agent_authentication.hpp"

#include "ssh_transport/agent_client.hpp"
#include "ssh_transport/agent_proxy.hpp"
#include "ssh_transport/libssh_support.hpp"

#include <vector>

namespace git_client {
namespace {

constexpr auto no_accepted_identity = "SSH agent has no accepted public-key identity";

std::vector<AgentIdentity> plain_keys(std::vector<AgentIdentity> identities) {
    std::erase_if(identities,
                  [](const AgentIdentity& identity) { return identity.is_certificate(); });
    return identities;
}

} // namespace

Status authenticate_with_agent(ssh_session session, const Deadline& deadline) {
    auto agent = AgentConnection::connect_from_environment();
    if (!agent)
        return std::unexpected(std::move(agent.error()).context("cannot connect to SSH agent"));
    auto identities = agent->list_identities(deadline);
    if (!identities)
        return std::unexpected(
            std::move(identities.error()).context("cannot list the SSH agent's identities"));
    auto keys = plain_keys(std::move(*identities));
    if (keys.empty())
        return fail(no_accepted_identity);

    // libssh offers the listed keys in order and goes on after each rejection. (Listing one key
    // per login attempt instead would make libssh 0.10 leak each earlier list.)
    auto proxy = AgentProxy::start(*agent, std::move(keys), deadline);
    if (!proxy)
        return std::unexpected(std::move(proxy.error()));
    handle_owners::UniqueFd client_end = (*proxy)->take_client_end();
    if (ssh_set_agent_socket(session, client_end.get()) != SSH_OK)
        return std::unexpected(libssh_error(session));
    // The session closes the socket when it is freed.
    static_cast<void>(client_end.release());

    give_remaining_time(session, deadline);
    switch (ssh_userauth_agent(session, nullptr)) {
    case SSH_AUTH_SUCCESS:
        return {};
    case SSH_AUTH_DENIED:
    case SSH_AUTH_PARTIAL:
        return fail(no_accepted_identity);
    default:
        return std::unexpected(libssh_error(session));
    }
}

} // namespace git_client
