// Micro-benchmarks of the repository model: parsing a large unified diff and laying out the
// history graph of a full window.
#include "repo/diff_parser.hpp"
#include "repo/model.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using git_client::CommitSummary;

// Appends a source-code-like line of 40 to 80 characters after `prefix`, with its line feed.
void append_code_line(std::string& text, char prefix, std::mt19937& rng) {
    static const char* const words[] = {
        "let",    "value", "self",   "return", "match", "config", "buffer", "result", "index",
        "parse",  "into",  "error",  "Some",   "None",  "Ok",     "iter",   "map",    "count",
        "string", "path",  "option", "=",      "+",     "->",     "&&",     "(",      ")",
        "{",      "}",     ";",      "::",     "0",     "42",     "name",   "entry",  "lines",
    };
    std::uniform_int_distribution<size_t> word(0, std::size(words) - 1);
    std::uniform_int_distribution<size_t> indent(0, 3);
    std::uniform_int_distribution<size_t> length(40, 80);
    const size_t target = length(rng);
    std::string line(indent(rng) * 4, ' ');
    while (line.size() < target) {
        line.append(words[word(rng)]);
        line.push_back(' ');
    }
    line.resize(target);
    text.push_back(prefix);
    text.append(line);
    text.push_back('\n');
}

// A unified diff of one file of at least `bytes` bytes: file header, then hunks of 3 context
// lines, a few deleted and added lines and 3 context lines again.
std::string synthetic_diff(size_t bytes) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> changed(0, 6);
    std::string text = "diff --git a/src/engine.rs b/src/engine.rs\n"
                       "index 3f4e2a1..9b8c7d6 100644\n"
                       "--- a/src/engine.rs\n"
                       "+++ b/src/engine.rs\n";
    uint32_t old_line = 1;
    uint32_t new_line = 1;
    for (uint32_t hunk = 0; text.size() < bytes; ++hunk) {
        const int deleted = changed(rng);
        const int added = changed(rng);
        old_line += 20;
        new_line += 20;
        text.append("@@ -").append(std::to_string(old_line)).append(",");
        text.append(std::to_string(6 + deleted)).append(" +").append(std::to_string(new_line));
        text.append(",").append(std::to_string(6 + added)).append(" @@ fn step_");
        text.append(std::to_string(hunk)).append("(state: &mut State) -> Result<()>\n");
        for (int i = 0; i < 3; ++i)
            append_code_line(text, ' ', rng);
        for (int i = 0; i < deleted; ++i)
            append_code_line(text, '-', rng);
        for (int i = 0; i < added; ++i)
            append_code_line(text, '+', rng);
        for (int i = 0; i < 3; ++i)
            append_code_line(text, ' ', rng);
        old_line += static_cast<uint32_t>(6 + deleted);
        new_line += static_cast<uint32_t>(6 + added);
    }
    return text;
}

void BM_ParseLargeDiff(benchmark::State& state) {
    const std::string text = synthetic_diff(static_cast<size_t>(state.range(0)) << 20);
    size_t lines = 0;
    for (auto _ : state) {
        git_client::FileDiff diff = git_client::parse("src/engine.rs", "rs", text);
        lines = diff.lines.size();
        benchmark::DoNotOptimize(diff.lines.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ParseLargeDiff)->Arg(8)->Unit(benchmark::kMillisecond);

// A history window of `rows` commits, newest first, made by `branches` lines of work that merge
// into one another now and then and fork again, so that about that many lanes stay in use.
std::vector<CommitSummary> synthetic_history(size_t rows, size_t branches) {
    std::mt19937 rng(777);
    std::uniform_int_distribution<size_t> pick(0, branches - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<CommitSummary> oldest_first;
    std::vector<std::string> tips(branches); // empty until the branch's first commit
    for (size_t n = 0; n < rows; ++n) {
        CommitSummary commit;
        commit.id = std::string("commit-").append(std::to_string(n));
        const size_t branch = pick(rng);
        if (!tips[branch].empty())
            commit.parents.push_back(tips[branch]);
        else if (n > 0)
            commit.parents.push_back(oldest_first.back().id); // fork from the latest commit
        const size_t other = pick(rng);
        if (other != branch && !tips[other].empty() && percent(rng) < 20) {
            commit.parents.push_back(tips[other]); // merge the other line of work ...
            tips[other].clear();                   // ... which forks again later
        }
        tips[branch] = commit.id;
        oldest_first.push_back(std::move(commit));
    }
    return {oldest_first.rbegin(), oldest_first.rend()};
}

void BM_ComputeGraph(benchmark::State& state) {
    std::vector<CommitSummary> history = synthetic_history(git_client::history_window, 8);
    uint64_t width = 0;
    size_t edges = 0;
    for (auto _ : state) {
        const git_client::HistoryGraph graph = git_client::compute_graph(history);
        width = graph.width;
        edges = graph.edges.size();
        benchmark::DoNotOptimize(graph.lanes.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(history.size()));
    state.counters["width"] = static_cast<double>(width);
    state.counters["edges"] = static_cast<double>(edges);
}
BENCHMARK(BM_ComputeGraph)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
