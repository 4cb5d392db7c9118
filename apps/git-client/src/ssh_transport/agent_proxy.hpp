// Stands between libssh and the user's agent during authentication. libssh offers whatever an
// agent lists, in the listed order; the proxy lists only the identities we chose (the agent's
// plain keys, in the agent's order, never its certificates) and passes signature requests for
// those keys on to the real agent.
#pragma once

#include "core/error.hpp"
#include "handle_owners/unique_fd.hpp"
#include "ssh_transport/agent_client.hpp"
#include "ssh_transport/agent_protocol.hpp"
#include "ssh_transport/deadline.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace git_client {

class AgentProxy {
  public:
    // Serves `listed` on a socket pair until the proxy is destroyed or `deadline` passes;
    // `agent` must outlive the proxy.
    [[nodiscard]] static Result<std::unique_ptr<AgentProxy>>
    start(AgentConnection& agent, std::vector<AgentIdentity> listed, const Deadline& deadline);
    ~AgentProxy();
    AgentProxy(const AgentProxy&) = delete;
    AgentProxy& operator=(const AgentProxy&) = delete;

    // The end of the socket pair that libssh talks to; the caller becomes its owner.
    [[nodiscard]] handle_owners::UniqueFd take_client_end() { return std::move(client_end_); }

  private:
    AgentProxy(AgentConnection& agent, std::vector<AgentIdentity> listed, const Deadline& deadline,
               handle_owners::UniqueFd own_end, handle_owners::UniqueFd client_end);
    void serve();
    [[nodiscard]] std::string answer(std::string_view request);
    [[nodiscard]] bool is_listed(std::string_view blob) const;

    AgentConnection& agent_;
    const std::vector<AgentIdentity> listed_;
    Deadline deadline_;
    handle_owners::UniqueFd own_end_;
    handle_owners::UniqueFd client_end_;
    std::thread server_;
};

} // namespace git_client
