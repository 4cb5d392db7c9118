#include "ssh_transport/ssh_session.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <fmt/core.h>

namespace git_client {
namespace {

// How much of what the channel holds one network read takes; the rest of a larger read stays in
// libssh's buffer, the rest of a smaller request in ours.
constexpr std::size_t receive_chunk = 64 * 1024;

IoError io_error(IoErrorKind kind, std::string message) {
    return {kind, std::move(message)};
}

IoError poisoned() {
    return io_error(IoErrorKind::Other, lock_poisoned_message);
}

IoError rejected() {
    return io_error(IoErrorKind::Other, "remote rejected or terminated the Git command");
}

} // namespace

SshSession::SshSession(SshConnection connection, const SshBounds& bounds)
    : connection_(std::move(connection)), bounds_(bounds) {}

SshSession::~SshSession() {
    if (!closed_)
        shut_down();
}

IoResult<std::size_t> SshSession::read(std::span<char> buffer) {
    if (buffer.empty())
        return 0;
    const auto guard = lock_.lock();
    if (!guard)
        return std::unexpected(poisoned());
    if (pending_position_ < pending_.size())
        return serve_pending(buffer);
    if (closed_)
        return 0;
    if (connection_.command_refused)
        return std::unexpected(rejected());
    return receive(buffer);
}

std::size_t SshSession::serve_pending(std::span<char> buffer) {
    const std::size_t count = std::min(buffer.size(), pending_.size() - pending_position_);
    std::memcpy(buffer.data(), pending_.data() + pending_position_, count);
    pending_position_ += count;
    return count;
}

IoResult<std::size_t> SshSession::receive(std::span<char> buffer) {
    const Deadline deadline(bounds_.read);
    const auto armed = connection_.alarm->arm(deadline);
    ssh_channel channel = connection_.channel.get();
    pending_.resize(receive_chunk);
    pending_position_ = 0;
    for (;;) {
        const int count = ssh_channel_read_timeout(channel, pending_.data(),
                                                   static_cast<std::uint32_t>(pending_.size()), 0,
                                                   std::max(deadline.remaining_ms(), 1));
        discard_standard_error();
        if (count > 0) {
            pending_.resize(static_cast<std::size_t>(count));
            return serve_pending(buffer);
        }
        pending_.clear();
        // libssh answers 0 both when the output ended and when the time ran out.
        if (count == 0 && ssh_channel_is_eof(channel))
            return end_of_output(deadline);
        if (deadline.passed())
            return std::unexpected(io_error(IoErrorKind::TimedOut, "SSH read timed out"));
        if (count < 0 && ssh_channel_is_closed(channel))
            return end_of_output(deadline);
        if (count < 0)
            return std::unexpected(
                io_error(IoErrorKind::Other, libssh_error(connection_.session.get()).text()));
        pending_.resize(receive_chunk);
    }
}

// The server's standard error is never shown. Left in libssh's buffer it would also hide the end
// of the output, which libssh reports only once both buffers are empty.
void SshSession::discard_standard_error() {
    std::array<char, 4096> sink;
    while (ssh_channel_read_nonblocking(connection_.channel.get(), sink.data(), sink.size(), 1) >
           0) {
    }
}

// The output has ended; how the command ended decides between end of data and an error.
IoResult<std::size_t> SshSession::end_of_output(const Deadline& deadline) {
    give_remaining_time(connection_.session.get(), deadline);
    const int status = ssh_channel_get_exit_status(connection_.channel.get());
    if (connection_.ending->terminated_by_signal)
        return std::unexpected(rejected());
    if (status > 0)
        return std::unexpected(io_error(
            IoErrorKind::Other, fmt::format("remote Git command exited with status {}", status)));
    if (status < 0 && deadline.passed())
        return std::unexpected(io_error(IoErrorKind::TimedOut, "SSH read timed out"));
    return 0;
}

IoResult<void> SshSession::write(std::span<const char> data) {
    if (data.empty())
        return {};
    const auto guard = lock_.lock();
    if (!guard)
        return std::unexpected(poisoned());
    if (closed_)
        return std::unexpected(io_error(IoErrorKind::BrokenPipe, "SSH session is closed"));
    const Deadline deadline(bounds_.write);
    const auto armed = connection_.alarm->arm(deadline);
    ssh_session session = connection_.session.get();
    while (!data.empty()) {
        give_remaining_time(session, deadline);
        const auto piece = static_cast<std::uint32_t>(std::min<std::size_t>(data.size(), INT_MAX));
        const int written = ssh_channel_write(connection_.channel.get(), data.data(), piece);
        if (written > 0)
            data = data.subspan(static_cast<std::size_t>(written));
        if (deadline.passed() && !data.empty())
            return std::unexpected(io_error(IoErrorKind::TimedOut, "SSH write timed out"));
        if (written < 0)
            return std::unexpected(io_error(IoErrorKind::Other, libssh_error(session).text()));
    }
    return {};
}

Status SshSession::close() {
    const auto guard = lock_.lock();
    if (!guard)
        return fail(lock_poisoned_message);
    if (!closed_)
        shut_down();
    return {};
}

// Bounded, and its outcome ignored: the operation is over either way.
void SshSession::shut_down() {
    closed_ = true;
    const Deadline deadline(bounds_.shutdown);
    const auto armed = connection_.alarm->arm(deadline);
    ssh_session session = connection_.session.get();
    give_remaining_time(session, deadline);
    ssh_channel_close(connection_.channel.get());
    connection_.channel.reset();
    // libssh queues the disconnect message unless the socket was seen writable since the last
    // write, and closes right after queueing; one poll round first makes it go out at once.
    const SshEventPtr event(ssh_event_new());
    if (event && ssh_event_add_session(event.get(), session) == SSH_OK) {
        ssh_event_dopoll(event.get(), std::max(deadline.remaining_ms(), 1));
        ssh_event_remove_session(event.get(), session);
    }
    ssh_disconnect(session);
}

} // namespace git_client
