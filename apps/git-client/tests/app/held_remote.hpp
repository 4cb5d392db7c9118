// A remote that holds every connection until the test releases it, and then refuses it: a
// remote job stays in flight exactly as long as a test wants, and ends with a known failure.
#pragma once

#include "transport/transport_bridge.hpp"

#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace git_client::testing {

inline constexpr auto held_remote_refusal = "held remote refused the connection";

class HeldRemote {
  public:
    HeldRemote() : scheme_("held" + std::to_string(++next_)) {
        std::shared_future<void> released = gate_.get_future().share();
        SubtransportFactory factory{
            Connection::Stateful,
            [released](ConfigPtr, git_remote*) -> Result<std::unique_ptr<Subtransport>> {
                released.wait();
                return fail(held_remote_refusal);
            }};
        const auto registered = register_subtransport_scheme(scheme_, std::move(factory));
        EXPECT_TRUE(registered) << registered.error().full_text();
    }
    // A worker left waiting would outlive the test.
    ~HeldRemote() { release(); }
    HeldRemote(const HeldRemote&) = delete;
    HeldRemote& operator=(const HeldRemote&) = delete;

    [[nodiscard]] std::string url() const { return scheme_ + "://server/repo.git"; }
    void release() {
        if (!released_)
            gate_.set_value();
        released_ = true;
    }

  private:
    static inline int next_ = 0;
    std::string scheme_;
    std::promise<void> gate_;
    bool released_ = false;
};

} // namespace git_client::testing
