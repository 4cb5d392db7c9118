// Loads one repository once and reports the time of the load, the process's peak memory (and what
// it held before the load) and the size of the diff texts the load holds, as one JSON line, for
// the whole-load comparison with the git command line.
#include "core/git_handles.hpp"
#include "repo/snapshot_loader.hpp"

#include <chrono>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: load_once REPO\n");
        return 2;
    }
    git_client::GitLibrary library;
    git_client::configure_libgit2_for_reads();
    rusage before{};
    getrusage(RUSAGE_SELF, &before); // what the process holds before loading: libraries, libgit2
    const auto start = std::chrono::steady_clock::now();
    const auto loaded = git_client::load(argv[1]);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (!loaded) {
        std::fprintf(stderr, "load_once: no repository at %s\n", argv[1]);
        return 1;
    }
    // Each line of a patch as printed: its prefix, its text and its line feed.
    size_t diff_text_bytes = 0;
    for (const auto& [key, diff] : loaded->diffs)
        for (const auto& line : diff.lines)
            diff_text_bytes += line.text.size() + 2;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("{\"load_ms\": %.3f, \"peak_kb\": %ld, \"staged\": %zu, \"unstaged\": %zu, "
                "\"untracked\": %zu, \"history\": %zu, \"diff_text_kb\": %zu, "
                "\"before_load_kb\": %ld}\n",
                std::chrono::duration<double, std::milli>(elapsed).count(), usage.ru_maxrss,
                loaded->snapshot.staged.size(), loaded->snapshot.unstaged.size(),
                loaded->snapshot.untracked.size(), loaded->snapshot.history.size(),
                diff_text_bytes / 1024, before.ru_maxrss);
    return 0;
}
