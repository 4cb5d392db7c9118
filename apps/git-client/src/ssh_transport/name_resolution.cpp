/*
 * Runs getaddrinfo on a detached thread, while the caller waits on a condition variable until the
 * thread reports or the deadline's time point is reached. The shared Lookup carries the result
 * between them.
 */
#include "ssh_transport/name_resolution.hpp"

#include <condition_variable>
#include <fmt/core.h>
#include <mutex>
#include <thread>

namespace git_client {
namespace {

// Shared by the caller and the lookup thread, so that whichever of them is last frees it.
struct Lookup {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    int code = 0;
    AddressList addresses;
};

void look_up(const std::shared_ptr<Lookup>& lookup, const std::string& host,
             const std::string& service) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* raw = nullptr;
    const int code = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &raw);
    {
        const std::lock_guard lock(lookup->mutex);
        lookup->code = code;
        // On failure getaddrinfo's output is not taken, so the list stays empty and only the code
        // is read.
        lookup->addresses.reset(code == 0 ? raw : nullptr);
        lookup->done = true;
    }
    // Notifying after the lock is released lets the woken caller take the mutex at once. If the
    // caller has already given up, nobody waits, and the result is freed with the last reference.
    lookup->answered.notify_one();
}

} // namespace

Result<AddressList> resolve_within(const std::string& host, std::uint16_t port,
                                   const Deadline& deadline) {
    auto lookup = std::make_shared<Lookup>();
    try {
        std::thread(look_up, lookup, host, std::to_string(port)).detach();
    } catch (const std::exception& error) {
        return fail(fmt::format("cannot resolve {}: {}", host, error.what()));
    }
    std::unique_lock lock(lookup->mutex);
    if (!lookup->answered.wait_until(lock, deadline.at(), [&] { return lookup->done; }))
        return fail(fmt::format("cannot resolve {}: no answer in time", host));
    if (lookup->code != 0)
        return fail(fmt::format("cannot resolve {}: {}", host, ::gai_strerror(lookup->code)));
    return std::move(lookup->addresses);
}

} // namespace git_client
