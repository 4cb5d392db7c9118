/*
 * Keeps one configuration per thread in a thread-local slot. A NetworkContext swaps its
 * configuration in and restores the previous one when destroyed, so nested contexts unwind in
 * order.
 */
#include "transport/network_context.hpp"

namespace git_client {
namespace {

ConfigPtr& thread_slot() {
    thread_local ConfigPtr slot;
    return slot;
}

} // namespace

NetworkContext::NetworkContext(ConfigPtr config)
    : previous_(std::exchange(thread_slot(), std::move(config))) {}

NetworkContext::~NetworkContext() {
    thread_slot() = std::move(previous_);
}

Result<ConfigPtr> network_config_snapshot() {
    git_config* installed = thread_slot().get();
    if (!installed)
        return fail("network operation has no repository context");
    git_config* snapshot = nullptr;
    // A snapshot, so the transport's reads do not see later changes to the installed
    // configuration.
    if (const int code = git_config_snapshot(&snapshot, installed); code < 0)
        return std::unexpected(libgit2_error(code, "cannot read the repository configuration"));
    return ConfigPtr(snapshot);
}

} // namespace git_client
