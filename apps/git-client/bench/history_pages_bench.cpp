// One page of history past the loaded commits of a real repository: the next 400 after the
// load's 400, and after 4 000 (the walk runs again through every loaded commit).
//
// usage: history_pages_bench REPO [benchmark options]   (or GIT_CLIENT_REPO=REPO)
#include "core/git_handles.hpp"
#include "repo/history_pages.hpp"
#include "repo/snapshot_loader.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace git_client;

int64_t now_utc_seconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void BM_NextPage(benchmark::State& state, git_repository* repo,
                 const std::vector<std::string>* ids) {
    const auto loaded = static_cast<size_t>(state.range(0));
    if (ids->size() < loaded) {
        state.SkipWithError("the history is shorter than the loaded commits");
        return;
    }
    const std::span<const std::string> window(ids->data(), loaded);
    size_t commits = 0;
    for (auto _ : state) {
        const auto page = read_history_after(repo, window, history_window, now_utc_seconds());
        if (!page) {
            state.SkipWithError(page.error().text().c_str());
            return;
        }
        commits = page->commits.size();
        benchmark::DoNotOptimize(page->commits.data());
    }
    state.counters["commits"] = static_cast<double>(commits);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const char* path = argc > 1 ? argv[1] : std::getenv("GIT_CLIENT_REPO");
    if (argc > 2 || !path) {
        std::fprintf(stderr, "usage: history_pages_bench REPO [benchmark options]\n");
        return 2;
    }
    const GitLibrary library;
    configure_libgit2_for_reads();
    git_repository* raw = nullptr;
    if (git_repository_open_ext(&raw, path, 0, nullptr) != 0) {
        std::fprintf(stderr, "history_pages_bench: no repository at %s\n", path);
        return 1;
    }
    const RepositoryPtr repo(raw);

    const auto first = read_history_after(repo.get(), {}, 4000, now_utc_seconds());
    if (!first) {
        std::fprintf(stderr, "history_pages_bench: %s\n", first.error().text().c_str());
        return 1;
    }
    std::vector<std::string> ids;
    for (const CommitSummary& commit : first->commits)
        ids.push_back(commit.id);

    benchmark::RegisterBenchmark("BM_NextPage", BM_NextPage, repo.get(), &ids)
        ->ArgName("after")
        ->Arg(400)
        ->Arg(4000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
