// libgit2 calls the transports back through C frames, which an exception must never unwind:
// that ends the process. Every function libgit2 calls back runs its body through guard_callback,
// so that an exception (an allocation that fails, a thread that cannot start) becomes a network
// error like any other.
#pragma once

namespace git_client {

// Records the exception being handled as libgit2's current network error, "Git transport failed"
// with the exception's description; returns the code that reports it. Call it from a handler.
int report_current_exception_to_libgit2() noexcept;

template <typename Body> int guard_callback(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return report_current_exception_to_libgit2();
    }
}

} // namespace git_client
