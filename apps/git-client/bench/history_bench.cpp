// One frame of the History screen for a short and a full history window with the same number of
// lanes: the frame paints only the rows and edges in view, so both should cost about the same.
#include "app/git_client_app.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "orvo_ui/window/headless.hpp"
#include "ui/history/history_list.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <string>
#include <vector>

namespace {

using git_client::CommitSummary;

constexpr size_t lanes = 8;

std::string id_of(size_t row) {
    return fmt::format("{:040x}", row + 1);
}

// `rows` commits, newest first, on `lanes` parallel lines of work: the newest commit merges all
// of them, row i continues row i + lanes, and every 24th row also merges its neighbour line.
// Even a window of 10 rows uses all lanes, so the short and the long history differ only in
// what lies beyond the view.
std::vector<CommitSummary> parallel_history(size_t rows) {
    std::vector<CommitSummary> history(rows);
    for (size_t i = 0; i < rows; ++i) {
        CommitSummary& c = history[i];
        c.id = id_of(i);
        c.summary = fmt::format("Tune the scheduler for workload {} without extra allocations", i);
        c.body = "Keeps the queue bounded.\n\nMeasured on the usual machine.";
        c.author_name = i % 3 == 0 ? "Lena Brandt" : "Tomas";
        c.author_email = i % 3 == 0 ? "lena@example.test" : "tomas@example.test";
        c.relative_time = fmt::format("{} days ago", i / 8 + 1);
        c.time = 1719750000 - static_cast<int64_t>(i) * 3600;
        if (i == 0) {
            for (size_t line = 1; line <= lanes && line < rows; ++line)
                c.parents.push_back(id_of(line));
        } else {
            if (i + lanes < rows)
                c.parents.push_back(id_of(i + lanes));
            if (i % 24 == 0 && i + 1 < rows)
                c.parents.push_back(id_of(i + 1));
        }
        if (i % 16 == 0)
            c.refs = {{fmt::format("feature/line-{}", i % lanes), git_client::RefKind::Local},
                      {fmt::format("v0.{}.0", i), git_client::RefKind::Tag}};
    }
    return history;
}

git_client::RepoSnapshot snapshot_of(size_t rows) {
    git_client::RepoSnapshot snapshot;
    snapshot.name = "scheduler";
    snapshot.head = "main";
    snapshot.history = parallel_history(rows);
    return snapshot;
}

void BM_HistoryFrame(benchmark::State& state) {
    orvo_ui::UiState ui;
    git_client::GitClientApp app(git_client::Demonstration{},
                                 snapshot_of(static_cast<size_t>(state.range(0))), {});
    app.switch_screen(git_client::Screen::History);
    orvo_ui::FrameHarness harness(ui, app, {1280, 800}, orvo_ui::ThemeName::Light, 1);
    (void)harness.render_scene(); // fills the text caches
    size_t commands = 0;
    for (auto _ : state) {
        const orvo_ui::Scene scene = harness.render_scene();
        commands = scene.commands().size();
        benchmark::DoNotOptimize(scene.commands().data());
    }
    state.counters["lanes"] = static_cast<double>(app.graph().width);
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_HistoryFrame)->Arg(10)->Arg(400)->Unit(benchmark::kMicrosecond);

// The commit list alone, at the top and scrolled to the end of the window.
void BM_CommitList(benchmark::State& state) {
    orvo_ui::TextRenderer text;
    const orvo_ui::Theme theme = orvo_ui::Theme::light();
    std::vector<CommitSummary> history = parallel_history(static_cast<size_t>(state.range(0)));
    const git_client::HistoryGraph graph = git_client::compute_graph(history);
    const orvo_ui::Rect list{0, 64, 716, 736};
    const double scroll = static_cast<double>(state.range(1)) * 100000.0;
    git_client::ui::HistoryMemory memory;
    const auto paint = [&] {
        orvo_ui::Scene scene;
        const double end =
            std::max(0.0, memory.row_pitch * static_cast<double>(history.size()) + 8 - list.h);
        git_client::ui::paint_commit_list({scene, text, theme}, list,
                                          {history, graph, std::min(scroll, end), 0}, memory);
        return scene;
    };
    (void)paint();
    (void)paint();
    for (auto _ : state) {
        const orvo_ui::Scene scene = paint();
        benchmark::DoNotOptimize(scene.commands().data());
    }
}
BENCHMARK(BM_CommitList)
    ->ArgsProduct({{10, 400}, {0, 1}})
    ->ArgNames({"rows", "at_end"})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
