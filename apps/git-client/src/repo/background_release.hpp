// Frees what a load leaves behind on another thread: unmapping the pack files of a long history
// costs several milliseconds the caller (the UI thread) need not wait for.
#pragma once

#include <functional>

namespace git_client {

// Runs `release` on another thread while libgit2 stays initialised for it. One release runs at
// a time: handing over the next one, and the end of the process, wait for the one running.
void release_in_background(std::move_only_function<void()> release);

} // namespace git_client
