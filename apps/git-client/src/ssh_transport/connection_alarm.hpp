// Ends a connection's current wait when its deadline passes. libssh bounds each of its internal
// waits by the session timeout, but one call can wait several times (authentication, a write
// that waits for window space and then for the socket); shutting the socket down makes the call
// return at once, so the whole call stays within its bound.
#pragma once

#include "ssh_transport/deadline.hpp"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace git_client {

class ConnectionAlarm {
  public:
    // Watches `socket`, which must stay open for as long as the alarm lives.
    explicit ConnectionAlarm(int socket);
    ~ConnectionAlarm();
    ConnectionAlarm(const ConnectionAlarm&) = delete;
    ConnectionAlarm& operator=(const ConnectionAlarm&) = delete;

    // Keeps the alarm set for `deadline` until it goes out of scope.
    class Armed {
      public:
        explicit Armed(ConnectionAlarm& alarm) : alarm_(&alarm) {}
        Armed(const Armed&) = delete;
        Armed& operator=(const Armed&) = delete;
        ~Armed() { alarm_->disarm(); }

      private:
        ConnectionAlarm* alarm_;
    };
    [[nodiscard]] Armed arm(const Deadline& deadline);

  private:
    void disarm();
    void watch();

    int socket_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Deadline::Clock::time_point> armed_until_;
    bool stopping_ = false;
    std::thread watcher_;
};

} // namespace git_client
