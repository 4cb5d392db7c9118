// The repository configuration that the transports of the calling thread's network operation
// read. libgit2 creates transports synchronously on the thread that fetches or pushes, so a
// per-thread slot is enough to hand a factory the right repository's settings.
#pragma once

#include "core/error.hpp"
#include "core/git_handles.hpp"

#include <utility>

namespace git_client {

// Installs a configuration in the calling thread's slot for as long as it lives, then puts back
// whatever the slot held before (also when the guarded call failed).
class NetworkContext {
  public:
    explicit NetworkContext(ConfigPtr config);
    ~NetworkContext();
    NetworkContext(const NetworkContext&) = delete;
    NetworkContext& operator=(const NetworkContext&) = delete;

  private:
    ConfigPtr previous_;
};

// Runs `call` with `config` as the calling thread's network context.
template <typename Call> decltype(auto) with_network_context(ConfigPtr config, Call&& call) {
    const NetworkContext context(std::move(config));
    return std::forward<Call>(call)();
}

// A snapshot of the configuration in the calling thread's network context; fails with
// "network operation has no repository context" when none is installed.
[[nodiscard]] Result<ConfigPtr> network_config_snapshot();

} // namespace git_client
