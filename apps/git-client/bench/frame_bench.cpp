// One frame of the Changes screen, and of the History screen with a commit's file open, drawn the
// way the window draws them, for a short and a very long diff of one file: the frame must cost the
// same whatever the diff's length, because only the rows in view are laid out, highlighted and
// painted.
#include "app/git_client_app.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "repo/diff_parser.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/panes.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using git_client::GitClientApp;

constexpr orvo_ui::Rect window{0, 0, 1280, 800};
// One notch of a wheel, as the window scrolls it.
constexpr double wheel_notch = 36;

// The words of a C++-looking line of 30 to 70 characters, its indentation first.
std::vector<std::string> code_words(std::mt19937& rng) {
    static const char* const words[] = {"auto",  "value", "=",       "compute(", "index", ");",
                                        "if",    "(",     "return",  "nullptr",  "->",    "size()",
                                        "const", "int",   "// step", "{",        "}",     "0x2a"};
    std::uniform_int_distribution<size_t> word(0, std::size(words) - 1);
    std::uniform_int_distribution<size_t> length(30, 70);
    const size_t target = length(rng);
    std::vector<std::string> line{std::string(4 * (rng() % 3), ' ')};
    for (size_t size = line[0].size(); size < target; size += line.back().size() + 1)
        line.emplace_back(words[word(rng)]);
    return line;
}

// The line of those words, each followed by a blank.
std::string joined(const std::vector<std::string>& words) {
    std::string line = words[0];
    for (size_t i = 1; i < words.size(); ++i)
        line.append(words[i]).push_back(' ');
    return line;
}

// A C++-looking line of 30 to 70 characters.
std::string code_line(std::mt19937& rng) {
    return joined(code_words(rng));
}

// A diff of one C++ file with `lines` diff lines in hunks of 3 context lines, a few deletions
// and additions, and 3 context lines.
std::string synthetic_diff(size_t lines) {
    std::mt19937 rng(7);
    std::string text = "diff --git a/src/engine.cpp b/src/engine.cpp\n"
                       "index 3f4e2a1..9b8c7d6 100644\n"
                       "--- a/src/engine.cpp\n"
                       "+++ b/src/engine.cpp\n";
    size_t written = 4;
    uint32_t old_line = 1;
    uint32_t new_line = 1;
    while (written < lines) {
        old_line += 17;
        new_line += 17;
        text += "@@ -" + std::to_string(old_line) + ",10 +" + std::to_string(new_line) +
                ",10 @@ void Engine::step()\n";
        for (const char prefix : {' ', ' ', ' ', '-', '-', '+', '+', '+', '+', ' ', ' ', ' '})
            text += prefix + code_line(rng) + "\n";
        written += 13;
        old_line += 8;
        new_line += 10;
    }
    return text;
}

// A diff of one C++ file with `lines` diff lines in changed blocks: 3 context lines, 4 deletions
// and 4 additions that each change one or two words of the deletion beside them, 3 context
// lines. With `additions_first` the additions come before the deletions: the same lines, but no
// line pairs with another, so that no word is compared or marked.
std::string changed_words_diff(size_t lines, bool additions_first) {
    std::mt19937 rng(7);
    std::string text = "diff --git a/src/engine.cpp b/src/engine.cpp\n"
                       "index 3f4e2a1..9b8c7d6 100644\n"
                       "--- a/src/engine.cpp\n"
                       "+++ b/src/engine.cpp\n";
    const std::string renamed[] = {"count", "limit", "offset", "1", "width"};
    size_t written = 4;
    uint32_t line = 1;
    while (written < lines) {
        line += 17;
        text += "@@ -" + std::to_string(line) + ",10 +" + std::to_string(line) +
                ",10 @@ void Engine::step()\n";
        for (int i = 0; i < 3; ++i)
            text += " " + code_line(rng) + "\n";
        std::string deleted;
        std::string added;
        for (int i = 0; i < 4; ++i) {
            std::vector<std::string> words = code_words(rng);
            deleted += "-" + joined(words) + "\n";
            for (size_t changes = 1 + rng() % 2; changes > 0; --changes)
                words[1 + rng() % (words.size() - 1)] = renamed[rng() % std::size(renamed)];
            added += "+" + joined(words) + "\n";
        }
        text += additions_first ? added + deleted : deleted + added;
        for (int i = 0; i < 3; ++i)
            text += " " + code_line(rng) + "\n";
        written += 15;
        line += 10;
    }
    return text;
}

// A new C++ file of `lines` lines: one hunk, the longest run a highlighter state must cross.
std::string new_file_diff(size_t lines) {
    std::mt19937 rng(7);
    std::string text = "diff --git a/src/engine.cpp b/src/engine.cpp\n"
                       "new file mode 100644\n"
                       "index 0000000..9b8c7d6\n"
                       "--- /dev/null\n"
                       "+++ b/src/engine.cpp\n"
                       "@@ -0,0 +1," +
                       std::to_string(lines) + " @@\n";
    for (size_t i = 0; i < lines; ++i)
        text += "+" + code_line(rng) + "\n";
    return text;
}

std::unique_ptr<GitClientApp> app_with_diff_text(const std::string& text) {
    git_client::RepoSnapshot snapshot;
    snapshot.name = "engine";
    snapshot.head = "main";
    snapshot.user_name = "Bench Mark";
    snapshot.user_email = "bench@example.test";
    git_client::FileDiff diff = git_client::file_diff("src/engine.cpp", text);
    snapshot.unstaged.push_back({"src/engine.cpp", std::nullopt, git_client::added_count(diff),
                                 git_client::deleted_count(diff), git_client::ChangeArea::Unstaged,
                                 git_client::ChangeKind::Modified});
    git_client::DiffTable diffs;
    diffs.emplace(git_client::DiffKey{"src/engine.cpp", false}, std::move(diff));
    auto app = std::make_unique<GitClientApp>(git_client::Demonstration{}, std::move(snapshot),
                                              std::move(diffs));
    app->layout(window);
    return app;
}

std::unique_ptr<GitClientApp> app_with_diff(size_t lines, bool one_hunk = false) {
    return app_with_diff_text(one_hunk ? new_file_diff(lines) : synthetic_diff(lines));
}

struct Painter {
    orvo_ui::TextRenderer text;
    orvo_ui::Theme theme = orvo_ui::Theme::light();

    size_t frame(GitClientApp& app) {
        orvo_ui::Scene scene;
        app.draw(scene, text, theme);
        return scene.commands().size();
    }

    // The changed words marked in a frame.
    size_t marks(GitClientApp& app) {
        orvo_ui::Scene scene;
        app.draw(scene, text, theme);
        return static_cast<size_t>(
            std::ranges::count_if(scene.commands(), [&](const orvo_ui::draw::Command& command) {
                const auto* fill = std::get_if<orvo_ui::draw::FillRect>(&command);
                return fill &&
                       (fill->color == theme.added_words || fill->color == theme.deleted_words);
            }));
    }
};

Painter& painter() {
    static Painter instance;
    return instance;
}

// The largest diff scroll of the last frame's viewport (the window below the header).
double diff_limit(const GitClientApp& app) {
    return git_client::ui::diff_scroll_limit(app, window.h - app.frame().header_height);
}

void report(benchmark::State& state, GitClientApp& app, size_t commands) {
    state.counters["diff_lines"] = static_cast<double>(app.selected_diff()->lines.size());
    state.counters["commands"] = static_cast<double>(commands);
}

// A still frame, scrolled to the middle of the diff.
void BM_ChangesFrame(benchmark::State& state) {
    auto app = app_with_diff(static_cast<size_t>(state.range(0)));
    if (state.range(1) == 1)
        app->toggle_diff_layout();
    (void)painter().frame(*app);
    app->scroll().diff = diff_limit(*app) / 2;
    size_t commands = painter().frame(*app);
    for (auto _ : state)
        benchmark::DoNotOptimize(commands = painter().frame(*app));
    report(state, *app, commands);
}
BENCHMARK(BM_ChangesFrame)
    ->ArgNames({"lines", "split"})
    ->Args({100, 0})
    ->Args({100'000, 0})
    ->Args({100, 1})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMicrosecond);

// A frame per wheel notch through the long diff: new lines come into view and are highlighted.
void BM_ChangesFrameScrolling(benchmark::State& state) {
    auto app = app_with_diff(static_cast<size_t>(state.range(0)));
    (void)painter().frame(*app);
    const double limit = diff_limit(*app);
    const auto& syntax = app->frame().changes.diff.syntax;
    const uint64_t highlighted_before = syntax.highlighted_lines();
    uint64_t frames = 0;
    for (auto _ : state) {
        double& offset = app->scroll().diff;
        offset = offset + wheel_notch > limit ? 0 : offset + wheel_notch;
        benchmark::DoNotOptimize(painter().frame(*app));
        ++frames;
    }
    state.counters["highlighted_per_frame"] =
        static_cast<double>(syntax.highlighted_lines() - highlighted_before) /
        static_cast<double>(frames);
}
BENCHMARK(BM_ChangesFrameScrolling)->ArgName("lines")->Arg(100'000)->Unit(benchmark::kMicrosecond);

// A diff of changed blocks whose lines change a word or two: with `marks`, the k-th deletion of
// each block pairs with the k-th addition and their changed words are compared as they come into
// view and marked; without, the same lines in the other order pair with nothing. The difference
// between the two is what word marking adds to a frame.
std::unique_ptr<GitClientApp> app_with_changed_words(const benchmark::State& state) {
    return app_with_diff_text(
        changed_words_diff(static_cast<size_t>(state.range(0)), state.range(1) == 0));
}

// A still frame in the middle of the diff: the marks' painting alone.
void BM_ChangedWordsFrame(benchmark::State& state) {
    auto app = app_with_changed_words(state);
    (void)painter().frame(*app);
    app->scroll().diff = diff_limit(*app) / 2;
    size_t commands = painter().frame(*app);
    for (auto _ : state)
        benchmark::DoNotOptimize(commands = painter().frame(*app));
    report(state, *app, commands);
    state.counters["marks"] = static_cast<double>(painter().marks(*app));
}
BENCHMARK(BM_ChangedWordsFrame)
    ->ArgNames({"lines", "marks"})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMicrosecond);

// A frame per wheel notch: the lines coming into view are compared, and the marks painted.
void BM_ChangedWordsScrolling(benchmark::State& state) {
    auto app = app_with_changed_words(state);
    (void)painter().frame(*app);
    const double limit = diff_limit(*app);
    const auto& words = app->frame().changes.diff.words;
    const uint64_t compared_before = words.compared_pairs();
    uint64_t frames = 0;
    size_t commands = 0;
    for (auto _ : state) {
        double& offset = app->scroll().diff;
        offset = offset + wheel_notch > limit ? 0 : offset + wheel_notch;
        benchmark::DoNotOptimize(commands = painter().frame(*app));
        ++frames;
    }
    report(state, *app, commands);
    state.counters["marks"] = static_cast<double>(painter().marks(*app));
    state.counters["compared_per_frame"] =
        static_cast<double>(words.compared_pairs() - compared_before) / static_cast<double>(frames);
}
BENCHMARK(BM_ChangedWordsScrolling)
    ->ArgNames({"lines", "marks"})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMicrosecond);

// The first frame after a jump to the end of a new file of `lines` lines: colours that do not
// depend on how the view got there cost the highlighting of every line above it, once.
void BM_ChangesFrameJumpToEnd(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto app = app_with_diff(static_cast<size_t>(state.range(0)), true);
        (void)painter().frame(*app);
        app->scroll().diff = diff_limit(*app);
        state.ResumeTiming();
        benchmark::DoNotOptimize(painter().frame(*app));
    }
}
BENCHMARK(BM_ChangesFrameJumpToEnd)
    ->ArgName("lines")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A commit whose one file's diff is `lines` lines long, shown on the History screen with that
// file open in the commit detail.
std::unique_ptr<GitClientApp> app_with_commit_diff(size_t lines) {
    git_client::RepoSnapshot snapshot;
    snapshot.name = "engine";
    snapshot.head = "main";
    git_client::FileDiff diff = git_client::file_diff("src/engine.cpp", synthetic_diff(lines));
    git_client::CommitSummary commit;
    commit.id = std::string(40, 'a');
    commit.summary = "Step the engine in fixed increments";
    commit.author_name = "Bench Mark";
    commit.files.push_back({"src/engine.cpp", std::nullopt, git_client::added_count(diff),
                            git_client::deleted_count(diff), git_client::ChangeArea::Staged,
                            git_client::ChangeKind::Modified});
    snapshot.history.push_back(std::move(commit));
    git_client::DiffTable diffs;
    diffs.emplace(git_client::DiffKey{"src/engine.cpp", true}, std::move(diff));
    auto app = std::make_unique<GitClientApp>(git_client::Demonstration{}, std::move(snapshot),
                                              std::move(diffs));
    app->layout(window);
    app->switch_screen(git_client::Screen::History);
    app->select_commit(0);
    app->open_commit_file(0);
    return app;
}

// A still frame of the History screen with a commit's file open, scrolled to the middle of its
// diff: the same cost for a short and a very long diff.
void BM_HistoryDiffFrame(benchmark::State& state) {
    auto app = app_with_commit_diff(static_cast<size_t>(state.range(0)));
    (void)painter().frame(*app);
    app->scroll().commit_diff =
        git_client::ui::commit_diff_scroll_limit(*app, window.h - app->frame().header_height) / 2;
    size_t commands = painter().frame(*app);
    for (auto _ : state)
        benchmark::DoNotOptimize(commands = painter().frame(*app));
    state.counters["diff_lines"] = static_cast<double>(app->open_commit_diff()->lines.size());
    state.counters["commands"] = static_cast<double>(commands);
}
// 10 lines leave most of the view empty; 100 fill it, as 100 000 do.
BENCHMARK(BM_HistoryDiffFrame)
    ->ArgName("lines")
    ->Arg(10)
    ->Arg(100)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
