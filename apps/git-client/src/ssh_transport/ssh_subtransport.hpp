// The SSH side of one libgit2 transport connection: turns the remote address into an SSH
// connection running Git's service on the server, and hands libgit2 a stream over it.
#pragma once

#include "core/error.hpp"
#include "ssh_transport/poisonable_mutex.hpp"
#include "ssh_transport/ssh_bounds.hpp"
#include "ssh_transport/ssh_session.hpp"
#include "transport/subtransport.hpp"

#include <memory>
#include <optional>
#include <string>

namespace git_client {

class SshSubtransport : public Subtransport {
  public:
    // `configured_user` is credential.username, used when the address names no user.
    explicit SshSubtransport(std::optional<std::string> configured_user,
                             const SshBounds& bounds = {});
    // Releases this transport's hold on the session; a session nobody holds any more is closed.
    ~SshSubtransport() override = default;

    // Opens the connection of an advertisement service and returns its stream.
    [[nodiscard]] Result<std::unique_ptr<SubtransportStream>>
    action(const std::string& url, git_smart_service_t service) override;
    // Shuts the open session down, if there is one.
    [[nodiscard]] Status close() override;

  private:
    std::optional<std::string> configured_user_;
    SshBounds bounds_;
    // Locked before the session's own lock whenever both are needed.
    PoisonableMutex slot_lock_;
    std::shared_ptr<SshSession> slot_;
};

} // namespace git_client
