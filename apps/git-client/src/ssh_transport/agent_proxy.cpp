/*
 * Runs a small agent on its own thread on one end of a socket pair, and libssh talks to it through
 * the other end. The thread answers identity requests from the chosen list and passes signature
 * requests for listed keys on to the real agent through exchange. Everything else gets the
 * one-byte failure message. The thread ends once a receive or send fails or the deadline passes;
 * destruction shuts its end down and joins it.
 */
#include "ssh_transport/agent_proxy.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace git_client {
namespace {

std::string failure_answer() {
    return std::string(1, static_cast<char>(agent_message::failure));
}

} // namespace

Result<std::unique_ptr<AgentProxy>> AgentProxy::start(AgentConnection& agent,
                                                      std::vector<AgentIdentity> listed,
                                                      const Deadline& deadline) {
    int ends[2];
    // ends[0] stays with the proxy and ends[1] is handed out through take_client_end; both close
    // on exec.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return fail(std::string("cannot create the SSH agent proxy: ") + std::strerror(errno));
    return std::unique_ptr<AgentProxy>(new AgentProxy(agent, std::move(listed), deadline,
                                                      handle_owners::UniqueFd(ends[0]),
                                                      handle_owners::UniqueFd(ends[1])));
}

AgentProxy::AgentProxy(AgentConnection& agent, std::vector<AgentIdentity> listed,
                       const Deadline& deadline, handle_owners::UniqueFd own_end,
                       handle_owners::UniqueFd client_end)
    : agent_(agent), listed_(std::move(listed)), deadline_(deadline), own_end_(std::move(own_end)),
      client_end_(std::move(client_end)), server_([this] { serve(); }) {}

AgentProxy::~AgentProxy() {
    // Ends the server's wait for the next request.
    ::shutdown(own_end_.get(), SHUT_RDWR);
    server_.join();
}

// Stops at the first failure; shutting the socket down then lets libssh's pending read fail
// instead of waiting for an answer that will not come.
void AgentProxy::serve() {
    for (;;) {
        auto request = receive_agent_message(own_end_.get(), deadline_);
        if (!request || !send_agent_message(own_end_.get(), answer(*request), deadline_))
            break;
    }
    ::shutdown(own_end_.get(), SHUT_RDWR);
}

std::string AgentProxy::answer(std::string_view request) {
    WireReader reader(request);
    const auto type = reader.byte();
    if (type == agent_message::request_identities)
        return identities_answer(listed_);
    if (type == agent_message::sign_request) {
        const auto key = reader.string();
        // Only keys from listed_ may be signed: a request for any other key, or one too short to
        // name a key, is refused without reaching the agent.
        if (!key || !is_listed(*key))
            return failure_answer();
        // The whole request body is forwarded unchanged, and the agent's answer is returned as it
        // is, whether the agent signed or refused.
        auto signed_answer = agent_.exchange(request, deadline_);
        return signed_answer ? std::move(*signed_answer) : failure_answer();
    }
    return failure_answer();
}

bool AgentProxy::is_listed(std::string_view blob) const {
    return std::ranges::any_of(
        listed_, [&](const AgentIdentity& identity) { return identity.blob == blob; });
}

} // namespace git_client
