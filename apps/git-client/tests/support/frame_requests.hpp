// The frames an application asks for, counted, so that a test or a benchmark waits for them
// instead of for time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace git_client::testing {

class FrameRequests {
  public:
    void request() {
        const std::lock_guard lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    // Waits up to `bound` for a request after the `seen`-th.
    void wait_after(uint64_t seen, std::chrono::milliseconds bound) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, bound, [&] { return count_ > seen; });
    }
    [[nodiscard]] uint64_t count() const {
        const std::lock_guard lock(mutex_);
        return count_;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t count_ = 0;
};

} // namespace git_client::testing
