/*
 * Registers URL schemes with libgit2 so that each connection on them draws a subtransport from a
 * factory slot and wraps it through the smart adapter. Two static slots serve the HTTP and SSH
 * families, and every extra scheme gets a slot of its own that lives for the rest of the process.
 * Each connection takes a configuration snapshot, then reads the slot's factory, then creates the
 * subtransport; the first failure becomes libgit2's current error. A factory may be installed
 * before or after its scheme is registered, because the slot is read again at each connection.
 */
#include "transport/transport_bridge.hpp"

#include "transport/callback_boundary.hpp"
#include "transport/network_context.hpp"
#include "transport/smart_adapter.hpp"

#include <array>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

namespace git_client {
namespace {

// What libgit2 gets as the payload of one registered scheme. Slots live for the rest of the
// process because libgit2 keeps the payload pointer for as long as the scheme is registered.
class FactorySlot {
  public:
    explicit FactorySlot(std::string unavailable) : unavailable_(std::move(unavailable)) {}

    void install(SubtransportFactory factory) {
        const std::lock_guard lock(mutex_);
        factory_ = std::move(factory);
    }

    // Returns a copy taken under the lock, so a connection keeps the factory it started with even
    // if install replaces it meanwhile. With nothing installed, it fails with the slot's
    // unavailable text.
    [[nodiscard]] Result<SubtransportFactory> factory() const {
        const std::lock_guard lock(mutex_);
        if (!factory_)
            return fail(unavailable_);
        return *factory_;
    }

  private:
    mutable std::mutex mutex_;
    std::optional<SubtransportFactory> factory_;
    std::string unavailable_;
};

// Both slots are function-local statics built on first use, and any family other than Http gets
// the SSH slot.
FactorySlot& family_slot(TransportFamily family) {
    static FactorySlot http("HTTP transport is not available yet");
    static FactorySlot ssh("SSH transport is not available yet");
    return family == TransportFamily::Http ? http : ssh;
}

// libgit2's transport callback for every scheme registered here.
int create_transport(git_transport** out, git_remote* owner, void* payload) {
    // The snapshot comes first, so a failing snapshot is what gets reported even when the slot has
    // no factory.
    return guard_callback([&] {
        auto config = network_config_snapshot();
        if (!config)
            return report_to_libgit2(config.error());
        auto factory = static_cast<const FactorySlot*>(payload)->factory();
        if (!factory)
            return report_to_libgit2(factory.error());
        auto subtransport = factory->create(std::move(*config), owner);
        if (!subtransport)
            return report_to_libgit2(subtransport.error());
        return wrap_as_smart_transport(out, owner, std::move(*subtransport), factory->connection);
    });
}

Status register_scheme(const std::string& scheme, FactorySlot& slot) {
    const std::string what = "cannot register the Git transport for " + scheme;
    // libgit2 refuses a scheme that is taken without describing why, so an older message must not
    // be mistaken for the reason.
    git_error_clear();
    const int code = git_transport_register(scheme.c_str(), &create_transport, &slot);
    if (code >= 0)
        return {};
    // When libgit2 did set an error, that error is used; otherwise only the code is described,
    // with GIT_EEXISTS read as a scheme already taken.
    if (git_error_last())
        return std::unexpected(libgit2_error(code, what));
    Error error(code == GIT_EEXISTS ? "another transport is registered for this scheme"
                                    : "libgit2 error " + std::to_string(code));
    error.git_code = code;
    return std::unexpected(std::move(error).context(what));
}

Status register_families() {
    constexpr std::array<std::pair<std::string_view, TransportFamily>, 5> schemes{{
        {"http", TransportFamily::Http},
        {"https", TransportFamily::Http},
        {"ssh", TransportFamily::Ssh},
        {"git+ssh", TransportFamily::Ssh},
        {"ssh+git", TransportFamily::Ssh},
    }};
    // Stops at the first scheme that fails and returns its error.
    for (const auto& [scheme, family] : schemes)
        if (auto registered = register_scheme(std::string(scheme), family_slot(family));
            !registered)
            return registered;
    return {};
}

} // namespace

Status ensure_transports_registered() {
    // The static is initialised exactly once, even across threads, so every later call returns
    // that first outcome, a failure included, and never retries.
    static const Status registration = register_families();
    return registration;
}

void install_subtransport_factory(TransportFamily family, SubtransportFactory factory) {
    family_slot(family).install(std::move(factory));
}

Status register_subtransport_scheme(const std::string& scheme, SubtransportFactory factory) {
    static std::mutex mutex;
    static std::deque<FactorySlot> slots;
    const std::lock_guard lock(mutex);
    // A deque never moves its existing elements on emplace_back, so the slots handed to libgit2
    // earlier keep their addresses. The mutex serialises concurrent registrations. A slot whose
    // registration fails still stays in the deque.
    FactorySlot& slot = slots.emplace_back("no transport for " + scheme);
    slot.install(std::move(factory));
    return register_scheme(scheme, slot);
}

} // namespace git_client
