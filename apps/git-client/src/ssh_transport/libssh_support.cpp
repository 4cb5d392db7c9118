/*
 * Turns libssh session failures into Error values and maps a Deadline onto the session's two-part
 * timeout.
 */
#include "ssh_transport/libssh_support.hpp"

#include <algorithm>

namespace git_client {

Error libssh_error(ssh_session session) {
    const char* text = ssh_get_error(session);
    return Error(text && *text ? text : "SSH library error");
}

void give_remaining_time(ssh_session session, const Deadline& deadline) {
    // With 2500 ms left this sets 2 seconds and 500000 microseconds; with none left, the 1 ms
    // floor gives 0 seconds and 1000 microseconds.
    const long milliseconds = std::max(deadline.remaining_ms(), 1);
    const long seconds = milliseconds / 1000;
    const long microseconds = milliseconds % 1000 * 1000;
    ssh_options_set(session, SSH_OPTIONS_TIMEOUT, &seconds);
    ssh_options_set(session, SSH_OPTIONS_TIMEOUT_USEC, &microseconds);
}

} // namespace git_client
