// A selected commit's changes on a real repository: the time from asking the background reader
// for a commit's files to its complete list, and one comparison with every file's line counts
// read on the calling thread.
//
// usage: commit_bench [benchmark flags] REPO COMMIT...
#include "core/git_handles.hpp"
#include "repo/commit_changes.hpp"
#include "repo/commit_worker.hpp"
#include "repo/snapshot_loader.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace git_client;

constexpr auto patience = std::chrono::minutes(5);

bool listed_completely(const std::vector<CommitWorkerMessage>& messages, const std::string& id) {
    for (const CommitWorkerMessage& message : messages)
        if (const auto* part = std::get_if<CommitFilesPart>(&message);
            part && part->commit == id && part->complete)
            return true;
    return false;
}

// Each request follows one of another commit, as a selection moving down the list does, so the
// reader's kept comparison is never the one asked for.
void files_from_the_reader(benchmark::State& state, const std::string& repo, std::string commit,
                           std::string other) {
    CommitWorker worker(repo);
    size_t files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        worker.request_files(other);
        (void)worker.wait_idle(patience);
        (void)worker.take();
        state.ResumeTiming();
        worker.request_files(commit);
        (void)worker.wait_idle(patience);
        const std::vector<CommitWorkerMessage> messages = worker.take();
        if (!listed_completely(messages, commit)) {
            state.SkipWithError("the reader did not list the commit");
            return;
        }
        files = 0;
        for (const CommitWorkerMessage& message : messages)
            if (const auto* part = std::get_if<CommitFilesPart>(&message))
                files += part->files.size();
    }
    state.counters["files"] = static_cast<double>(files);
}

void open_and_count(benchmark::State& state, const std::string& repo, std::string commit) {
    git_repository* raw = nullptr;
    if (git_repository_open(&raw, repo.c_str()) != 0) {
        state.SkipWithError("no repository");
        return;
    }
    const RepositoryPtr handle(raw);
    size_t files = 0;
    for (auto _ : state) {
        auto changes = CommitChanges::open(handle.get(), commit);
        if (!changes) {
            state.SkipWithError(changes.error().full_text().c_str());
            return;
        }
        files = changes->file_count();
        for (size_t i = 0; i < files; ++i)
            benchmark::DoNotOptimize(changes->file(i));
    }
    state.counters["files"] = static_cast<double>(files);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: commit_bench [benchmark flags] REPO COMMIT...\n");
        return 2;
    }
    const GitLibrary library;
    configure_libgit2_for_reads();
    const std::string repo = argv[1];
    const std::vector<std::string> commits(argv + 2, argv + argc);
    for (size_t i = 0; i < commits.size(); ++i) {
        const std::string& commit = commits[i];
        const std::string& other = commits[(i + 1) % commits.size()];
        const std::string name = commit.substr(0, 10);
        benchmark::RegisterBenchmark(("reader_files/" + name).c_str(), files_from_the_reader, repo,
                                     commit, other)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("open_and_count/" + name).c_str(), open_and_count, repo,
                                     commit)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
