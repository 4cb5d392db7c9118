/*
 * Turns one libgit2 action into an SSH session: the address is parsed with the user sources read
 * at that moment, a connection is opened that runs the service's remote command, and the session
 * is then shared between the subtransport's slot and the stream handed to libgit2. The slot holds
 * at most one session. close() empties the slot under its lock and closes the session only after
 * releasing that lock, so the session's own lock is never taken while the slot lock is held.
 */
#include "ssh_transport/ssh_subtransport.hpp"

#include "ssh_transport/ssh_opening.hpp"
#include "ssh_transport/ssh_remote.hpp"

namespace git_client {
namespace {

// libgit2's handle on the session; the subtransport holds the other.
class SshStream : public SubtransportStream {
  public:
    explicit SshStream(std::shared_ptr<SshSession> session) : session_(std::move(session)) {}

    IoResult<std::size_t> read(std::span<char> buffer) override { return session_->read(buffer); }
    IoResult<void> write(std::span<const char> data) override { return session_->write(data); }

  private:
    std::shared_ptr<SshSession> session_;
};

} // namespace

SshSubtransport::SshSubtransport(std::optional<std::string> configured_user,
                                 const SshBounds& bounds)
    : configured_user_(std::move(configured_user)), bounds_(bounds) {}

Result<std::unique_ptr<SubtransportStream>> SshSubtransport::action(const std::string& url,
                                                                    git_smart_service_t service) {
    // The environment is read on every action, so a change to USER or USERNAME between actions
    // takes effect.
    auto remote = parse_ssh_remote(url, UserSources::from_environment(configured_user_));
    if (!remote)
        return std::unexpected(std::move(remote.error()));
    auto connection =
        open_ssh_connection(*remote, remote_command(service, remote->path), bounds_.opening);
    if (!connection)
        return std::unexpected(std::move(connection.error()));
    auto session = std::make_shared<SshSession>(std::move(*connection), bounds_);

    const auto guard = slot_lock_.lock();
    if (!guard)
        return fail(lock_poisoned_message);
    // The new session is shut down as it goes out of scope.
    if (slot_)
        return fail("SSH session is already open");
    slot_ = session;
    return std::make_unique<SshStream>(std::move(session));
}

Status SshSubtransport::close() {
    std::shared_ptr<SshSession> session;
    {
        const auto guard = slot_lock_.lock();
        if (!guard)
            return fail(lock_poisoned_message);
        // Moving out empties the slot, so a second close() returns at once and a later action
        // finds the slot free.
        session = std::move(slot_);
    }
    if (!session)
        return {};
    return session->close();
}

} // namespace git_client
