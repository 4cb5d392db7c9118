// A repository watcher's cost on a given repository: the time `start` takes to set its watches
// up, and the processor time its thread spends while nothing changes. Prints "setup_ms",
// "directories" and "idle_cpu_ms" lines; the repository is only read.
#include "repo/repository_watcher.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double process_cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) * 1000.0 +
               static_cast<double>(time.tv_usec) / 1000.0;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: watch_idle REPOSITORY [IDLE_SECONDS]\n");
        return 2;
    }
    const int idle_seconds = argc > 2 ? std::atoi(argv[2]) : 5;
    const auto started_at = Clock::now();
    const double cpu_before_start = process_cpu_ms();
    auto watcher = git_client::RepositoryWatcher::start(argv[1], [] {});
    if (!watcher) {
        std::fprintf(stderr, "%s\n", watcher.error().full_text().c_str());
        return 1;
    }
    const double setup_ms = ms_since(started_at);
    const double setup_cpu_ms = process_cpu_ms() - cpu_before_start;
    std::printf("setup_ms %.1f\nsetup_cpu_ms %.1f\ndirectories %zu\nworking_tree %s\n", setup_ms,
                setup_cpu_ms, (*watcher)->watched_directories().size(),
                (*watcher)->watching_working_tree() ? "watched" : "not watched");
    const double cpu_before_idle = process_cpu_ms();
    std::this_thread::sleep_for(std::chrono::seconds(idle_seconds));
    std::printf("idle_cpu_ms %.3f over %d s\nsettled %llu\n", process_cpu_ms() - cpu_before_idle,
                idle_seconds, static_cast<unsigned long long>((*watcher)->settled_changes()));
    return 0;
}
