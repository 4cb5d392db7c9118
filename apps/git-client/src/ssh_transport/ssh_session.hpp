// One open SSH connection carrying the smart protocol of one libgit2 transport connection: the
// remote Git command's output is read through it and libgit2's requests are written to it.
#pragma once

#include "core/error.hpp"
#include "ssh_transport/poisonable_mutex.hpp"
#include "ssh_transport/ssh_bounds.hpp"
#include "ssh_transport/ssh_connection.hpp"
#include "transport/subtransport.hpp"

#include <cstddef>
#include <span>
#include <string>

namespace git_client {

class SshSession {
  public:
    SshSession(SshConnection connection, const SshBounds& bounds);
    // Shuts the connection down as close() does, unless that already happened.
    ~SshSession();
    SshSession(const SshSession&) = delete;
    SshSession& operator=(const SshSession&) = delete;

    // Serves data received earlier first; 0 means the command's output has ended. After close,
    // whatever was received earlier is still served, then 0.
    [[nodiscard]] IoResult<std::size_t> read(std::span<char> buffer);
    // Sends all of `data`, or fails; fails once the session is closed.
    [[nodiscard]] IoResult<void> write(std::span<const char> data);
    // Closes the channel and disconnects, once; later calls only succeed.
    [[nodiscard]] Status close();

  private:
    [[nodiscard]] IoResult<std::size_t> receive(std::span<char> buffer);
    [[nodiscard]] IoResult<std::size_t> end_of_output(const Deadline& deadline);
    std::size_t serve_pending(std::span<char> buffer);
    void discard_standard_error();
    void shut_down();

    PoisonableMutex lock_;
    std::string pending_;
    std::size_t pending_position_ = 0;
    SshConnection connection_;
    bool closed_ = false;
    SshBounds bounds_;
};

} // namespace git_client
