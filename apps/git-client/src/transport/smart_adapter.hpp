// Adapts a Subtransport to libgit2's smart-subtransport callbacks and turns our errors into
// libgit2's current error. Internal to the transport bridge.
#pragma once

#include "core/error.hpp"
#include "transport/subtransport.hpp"

#include <memory>

namespace git_client {

// Wraps `subtransport` in a libgit2 smart transport for `owner`. Returns libgit2's status; on
// success libgit2 owns the subtransport and frees it with the transport.
[[nodiscard]] int wrap_as_smart_transport(git_transport** out, git_remote* owner,
                                          std::unique_ptr<Subtransport> subtransport,
                                          Connection connection);

// Sets the outermost description of `error` as libgit2's current error, with the error's class
// (none when it has none), and returns its code (libgit2's generic error when it has none).
[[nodiscard]] int report_to_libgit2(const Error& error);

} // namespace git_client
