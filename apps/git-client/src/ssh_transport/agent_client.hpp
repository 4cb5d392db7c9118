// Our connection to the user's SSH agent: the one named by SSH_AUTH_SOCK, never another.
#pragma once

#include "core/error.hpp"
#include "handle_owners/unique_fd.hpp"
#include "ssh_transport/agent_protocol.hpp"
#include "ssh_transport/deadline.hpp"

#include <string_view>
#include <vector>

namespace git_client {

class AgentConnection {
  public:
    // Connects to the socket named by SSH_AUTH_SOCK.
    [[nodiscard]] static Result<AgentConnection> connect_from_environment();

    // The agent's identities, in the agent's order.
    [[nodiscard]] Result<std::vector<AgentIdentity>> list_identities(const Deadline& deadline);
    // Sends one request body and returns the agent's answer body.
    [[nodiscard]] Result<std::string> exchange(std::string_view request, const Deadline& deadline);

  private:
    explicit AgentConnection(handle_owners::UniqueFd socket) : socket_(std::move(socket)) {}
    handle_owners::UniqueFd socket_;
};

} // namespace git_client
