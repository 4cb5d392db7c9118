#include "repo/background_release.hpp"

#include "core/git_handles.hpp"

#include <future>
#include <memory>
#include <mutex>

namespace git_client {
namespace {

std::mutex running_mutex;
// A static future: its destructor at the end of the process waits for the last release.
std::future<void> running;

} // namespace

void release_in_background(std::move_only_function<void()> release) {
    // Taken here, so that libgit2 cannot be shut down before the release has run.
    auto library = std::make_unique<GitLibrary>();
    const std::lock_guard lock(running_mutex);
    if (running.valid())
        running.wait();
    running = std::async(std::launch::async,
                         [library = std::move(library), release = std::move(release)]() mutable {
                             release();
                             release = nullptr;
                             library.reset();
                         });
}

} // namespace git_client
