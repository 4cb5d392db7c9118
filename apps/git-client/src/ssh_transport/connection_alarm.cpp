/*
 * Runs one watcher thread per alarm. The thread sleeps until the alarm is armed, waits for the
 * armed time point, then shuts the socket down if the alarm is still armed for that same time. arm
 * and disarm only change armed_until_ under the mutex and wake the watcher, and the destructor
 * sets stopping_ and joins it.
 */
#include "ssh_transport/connection_alarm.hpp"

#include <sys/socket.h>

namespace git_client {

ConnectionAlarm::ConnectionAlarm(int socket) : socket_(socket), watcher_([this] { watch(); }) {}

ConnectionAlarm::~ConnectionAlarm() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_one();
    watcher_.join();
}

ConnectionAlarm::Armed ConnectionAlarm::arm(const Deadline& deadline) {
    {
        const std::lock_guard lock(mutex_);
        armed_until_ = deadline.at();
    }
    changed_.notify_one();
    return Armed(*this);
}

void ConnectionAlarm::disarm() {
    {
        const std::lock_guard lock(mutex_);
        armed_until_.reset();
    }
    changed_.notify_one();
}

void ConnectionAlarm::watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!armed_until_) {
            changed_.wait(lock);
            continue;
        }
        const auto until = *armed_until_;
        // Cutting under the mutex means that once disarm returns the socket is left alone, so its
        // owner may close it.
        if (changed_.wait_until(lock, until) == std::cv_status::timeout && armed_until_ == until) {
            ::shutdown(socket_, SHUT_RDWR);
            armed_until_.reset();
        }
    }
}

} // namespace git_client
