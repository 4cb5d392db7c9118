// A stateful test transport that speaks the smart protocol with a local `git upload-pack` or
// `git receive-pack` child over a socket pair, registered through the bridge under a scheme of its
// own. It records what the bridge made it do, and can be told to fail.
#pragma once

#include "core/error.hpp"
#include "transport/subtransport.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace git_client::testing {

// Where the transport can be told to throw.
enum class PipeStep { Factory, Action, Read, Write };

struct PipeProbe {
    // Set by the test before the transport is used.
    std::optional<Error> failing_action;
    std::optional<std::string> failing_reads;
    // Throws std::bad_alloc there, as an allocation that fails would.
    std::optional<PipeStep> throwing_step;

    // Recorded by the transport.
    std::vector<git_smart_service_t> actions;
    std::vector<std::string> factory_threads;      // the name of the thread that built it
    std::vector<std::string> factory_config_marks; // "test.mark" in the configuration it got
};

class PipeTransport {
  public:
    // Registers a fresh scheme for this transport.
    [[nodiscard]] static Result<PipeTransport> registered();

    // The URL that reaches the repository at `path` through this transport.
    [[nodiscard]] std::string url(const std::string& path) const;

    template <typename Change> void configure(Change&& change) {
        const std::lock_guard lock(shared_->mutex);
        change(shared_->probe);
    }
    [[nodiscard]] PipeProbe probe() const {
        const std::lock_guard lock(shared_->mutex);
        return shared_->probe;
    }

    struct Shared {
        std::mutex mutex;
        PipeProbe probe;
    };

  private:
    PipeTransport(std::string scheme, std::shared_ptr<Shared> shared)
        : scheme_(std::move(scheme)), shared_(std::move(shared)) {}
    std::string scheme_;
    std::shared_ptr<Shared> shared_;
};

// The value of `key` in `config`, empty when it has none.
[[nodiscard]] std::string config_value(git_config& config, const std::string& key);

} // namespace git_client::testing
