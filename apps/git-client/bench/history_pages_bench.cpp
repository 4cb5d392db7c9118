// One page of history past the loaded commits of a real repository: the next 400 after the
// load's 400, and after 4 000, read by a walk of its own and by a reader that goes on from the
// page before.
//
// usage: history_pages_bench REPO [benchmark options]   (or GIT_CLIENT_REPO=REPO)
#include "core/git_handles.hpp"
#include "repo/history_pages.hpp"
#include "repo/snapshot_loader.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace git_client;

int64_t now_utc_seconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::span<const std::string> first(const std::vector<std::string>& ids, size_t count) {
    return {ids.data(), std::min(count, ids.size())};
}

void count_page(benchmark::State& state, const Result<HistoryPage>& page) {
    if (!page)
        state.SkipWithError(page.error().text().c_str());
    else
        state.counters["commits"] = static_cast<double>(page->commits.size());
}

// A page read by a walk of its own, as the first page after a load is: through every loaded
// commit again.
void BM_PageByItsOwnWalk(benchmark::State& state, git_repository* repo,
                         const std::vector<std::string>* ids) {
    const auto loaded = first(*ids, static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        const auto page = read_history_after(repo, loaded, history_window, now_utc_seconds());
        count_page(state, page);
        benchmark::DoNotOptimize(page);
    }
}

// The next page of a reader that has just read the page before it: the walk goes on.
void BM_NextPageOfAReader(benchmark::State& state, git_repository* repo,
                          const std::vector<std::string>* ids) {
    const auto after = static_cast<size_t>(state.range(0));
    const auto before = first(*ids, after - history_window);
    const auto loaded = first(*ids, after);
    std::optional<HistoryPageReader> reader;
    for (auto _ : state) {
        state.PauseTiming();
        reader.emplace(repo); // the last one is freed untimed
        (void)reader->read_after(before, history_window, now_utc_seconds());
        state.ResumeTiming();
        const auto page = reader->read_after(loaded, history_window, now_utc_seconds());
        count_page(state, page);
        benchmark::DoNotOptimize(page);
    }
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

    using Run = void (*)(benchmark::State&, git_repository*, const std::vector<std::string>*);
    const std::pair<const char*, Run> runs[] = {{"BM_PageByItsOwnWalk", BM_PageByItsOwnWalk},
                                                {"BM_NextPageOfAReader", BM_NextPageOfAReader}};
    for (const auto& [name, run] : runs)
        benchmark::RegisterBenchmark(name, run, repo.get(), &ids)
            ->ArgName("after")
            ->Arg(400)
            ->Arg(4000)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
