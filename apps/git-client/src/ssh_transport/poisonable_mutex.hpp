// A mutex that remembers a holder which left by unwinding: the state it guards may be half
// updated, so later users get an error instead of the state.
#pragma once

#include <exception>
#include <mutex>
#include <optional>

namespace git_client {

inline constexpr auto lock_poisoned_message = "SSH session lock poisoned";

class PoisonableMutex {
  public:
    class Guard {
      public:
        explicit Guard(PoisonableMutex& mutex)
            : mutex_(&mutex), lock_(mutex.mutex_), exceptions_(std::uncaught_exceptions()) {}
        Guard(Guard&&) noexcept = default;
        Guard& operator=(Guard&&) = delete;
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard() {
            if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_)
                mutex_->poisoned_ = true;
        }

      private:
        PoisonableMutex* mutex_;
        std::unique_lock<std::mutex> lock_;
        int exceptions_;
    };

    // The held lock, or nothing when an earlier holder left it poisoned.
    [[nodiscard]] std::optional<Guard> lock() {
        Guard guard(*this);
        if (poisoned_)
            return std::nullopt;
        return guard;
    }

  private:
    std::mutex mutex_;
    bool poisoned_ = false;
};

} // namespace git_client
