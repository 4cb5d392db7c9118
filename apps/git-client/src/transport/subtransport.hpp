// The system's own transports: a connection to a remote as libgit2's smart protocol needs it,
// independent of libgit2's C calling conventions (the bridge adapts between the two).
#pragma once

#include "core/error.hpp"
#include "core/git_handles.hpp"

#include <cstddef>
#include <expected>
#include <functional>
#include <git2.h>
#include <git2/sys/transport.h>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace git_client {

enum class IoErrorKind { Other, TimedOut, BrokenPipe };

// A failed read or write on an open connection. libgit2 sees only the message, as a network
// error.
struct IoError {
    IoErrorKind kind = IoErrorKind::Other;
    std::string message;
};

template <typename T> using IoResult = std::expected<T, IoError>;

// One channel of the smart protocol to the server, owned by libgit2 between the service call that
// opened it and its release.
class SubtransportStream {
  public:
    virtual ~SubtransportStream() = default;
    // Reads at most buffer.size() bytes; 0 means the server sent everything.
    [[nodiscard]] virtual IoResult<std::size_t> read(std::span<char> buffer) = 0;
    // Sends all of `data` or fails.
    [[nodiscard]] virtual IoResult<void> write(std::span<const char> data) = 0;
};

// The connection of one libgit2 transport instance. The destructor is libgit2's free.
class Subtransport {
  public:
    virtual ~Subtransport() = default;
    // Opens a stream for `service` on `url` (the remote URL exactly as libgit2 holds it).
    // A stateful subtransport is asked only for the two advertisement services: the bridge hands
    // the advertisement's stream back for the follow-up service of the same connection.
    [[nodiscard]] virtual Result<std::unique_ptr<SubtransportStream>>
    action(const std::string& url, git_smart_service_t service) = 0;
    [[nodiscard]] virtual Status close() = 0;
};

enum class Connection {
    // One connection carries an advertisement and its follow-up (libgit2's rpc off).
    Stateful,
    // Every service call is a request of its own (libgit2's rpc on).
    RequestResponse,
};

// Builds the subtransport of one libgit2 transport instance. `config_snapshot` is a snapshot of
// the configuration of the repository whose network operation asked for the transport; `owner`
// is the remote being connected (libgit2 may pass none).
using SubtransportCreator = std::function<Result<std::unique_ptr<Subtransport>>(
    ConfigPtr config_snapshot, git_remote* owner)>;

struct SubtransportFactory {
    Connection connection = Connection::Stateful;
    SubtransportCreator create;
};

// "git-upload-pack" for the fetch services, "git-receive-pack" for the push services.
[[nodiscard]] std::string_view service_name(git_smart_service_t service);
// The reference advertisement that opens a fetch or a push.
[[nodiscard]] bool is_advertisement(git_smart_service_t service);

} // namespace git_client
