/*
 * Makes getaddrinfo block for one chosen name until released, replacing the C library's function
 * in the test binary. A HeldNameLookup stores the name in a process-wide Hold under its mutex.
 * Each getaddrinfo call checks it through wait_if_held, and a held call counts itself in waiting
 * while it sleeps, then fails with EAI_AGAIN. The destructor clears the name and wakes every
 * waiter; other names pass through unchanged.
 */
#include "support/held_name_lookup.hpp"

#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <netdb.h>
#include <optional>

namespace git_client::testing {
namespace {

// Only a safety net: a test whose code under test waits for the lookup ends instead of hanging.
constexpr std::chrono::seconds hold_bound(20);

struct Hold {
    std::mutex mutex;
    std::condition_variable released;
    std::optional<std::string> name;
    int waiting = 0;
};

Hold& hold() {
    static Hold instance;
    return instance;
}

// Waits while `node` is held; true when it was.
bool wait_if_held(const char* node) {
    Hold& h = hold();
    std::unique_lock lock(h.mutex);
    if (!node || h.name != node)
        return false;
    ++h.waiting;
    // The predicate ends the wait once the name is cleared or replaced; after hold_bound it ends
    // anyway, and the call still returns true.
    h.released.wait_for(lock, hold_bound, [&] { return h.name != node; });
    --h.waiting;
    return true;
}

} // namespace

HeldNameLookup::HeldNameLookup(std::string name) : name_(std::move(name)) {
    const std::lock_guard lock(hold().mutex);
    hold().name = name_;
}

HeldNameLookup::~HeldNameLookup() {
    {
        const std::lock_guard lock(hold().mutex);
        hold().name.reset();
    }
    hold().released.notify_all();
}

int HeldNameLookup::waiting() const {
    const std::lock_guard lock(hold().mutex);
    return hold().waiting;
}

} // namespace git_client::testing

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) {
    using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    if (git_client::testing::wait_if_held(node))
        return EAI_AGAIN;
    // RTLD_NEXT finds the getaddrinfo that comes after this one in lookup order; the static
    // resolves it once.
    static const auto next = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return next(node, service, hints, result);
}
