// A point in time by which a bounded wait must end.
#pragma once

#include <algorithm>
#include <chrono>
#include <climits>

namespace git_client {

class Deadline {
  public:
    using Clock = std::chrono::steady_clock;

    explicit Deadline(std::chrono::milliseconds bound) : at_(Clock::now() + bound) {}

    [[nodiscard]] Clock::time_point at() const { return at_; }
    [[nodiscard]] bool passed() const { return Clock::now() >= at_; }
    // What is left, in whole milliseconds for poll-style calls; 0 once passed.
    [[nodiscard]] int remaining_ms() const {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(at_ - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
    }

  private:
    Clock::time_point at_;
};

} // namespace git_client
