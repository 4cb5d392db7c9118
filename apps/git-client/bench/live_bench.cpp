// The window following a repository: from a file saved outside it to the new state drawn, the
// frames drawn while a slow load of an outside change runs, and what an idle window costs.
//
// usage: live_bench REPO [--runs N] [--load-delay-ms MS] [--idle-seconds S]
//
// REPO's working tree is edited (a line appended to one tracked, unmodified file) and put back.
#include "app/git_client_app.hpp"
#include "core/git_handles.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/persistence/persisted_document.hpp"
#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "repo/snapshot_loader.hpp"
#include "support/frame_requests.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using git_client::GitClientApp;
using Clock = std::chrono::steady_clock;

// Every frame is laid out to this 1280 by 800 rectangle, and the wheel events in
// frames_during_load are placed by its width and height.
constexpr orvo_ui::Rect window{0, 0, 1280, 800};

// Keeps fractions, so 1500 microseconds comes out as 1.5 rather than 1.
double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Holds what a real window keeps between frames. `frames` counts the frame requests that the
// application's live updates make, and both frames_until and idle wait on that count.
struct Window {
    std::unique_ptr<GitClientApp> app;
    orvo_ui::PersistedDocument document;
    orvo_ui::TextRenderer text;
    orvo_ui::Theme theme = orvo_ui::Theme::light();
    git_client::testing::FrameRequests frames;

    // One frame as the window makes it.
    void frame() {
        // The steps run in the window's order: update from the document, then layout, then draw.
        // The scene is thrown away, since only the time spent and the application's new state
        // matter here.
        app->update(document);
        app->layout(window);
        orvo_ui::Scene scene;
        app->draw(scene, text, theme);
    }

    // Frames as they are asked for (or while the application wants them) until `done`.
    template <typename Done> Clock::duration frames_until(Done done) {
        // The result is the time from the call to the end of the frame on which `done` first
        // holds, so that frame is counted in the result.
        const auto start = Clock::now();
        while (Clock::now() - start < 60s) {
            // The count is read before drawing, so a request that arrives during the frame makes
            // the wait return at once instead of being lost.
            const uint64_t seen = frames.count();
            frame();
            if (done())
                return Clock::now() - start;
            // While the application asks for more frames, they are drawn back to back; otherwise
            // the loop waits at most a second for a new request.
            if (!app->needs_another_frame())
                frames.wait_after(seen, 1s);
        }
        // A minute without `done` ends the whole program with status 1 instead of hanging.
        std::fprintf(stderr, "the window did not follow within a minute\n");
        std::exit(1);
    }
};

std::unique_ptr<Window> open_window(const std::string& repo, git_client::LoadFunction load) {
    // The first load runs synchronously on this thread. A failure exits with 2, the same status as
    // a usage error.
    auto loaded = git_client::load(repo);
    if (!loaded) {
        std::fprintf(stderr, "no repository at %s\n", repo.c_str());
        std::exit(2);
    }
    auto shown = std::make_unique<Window>();
    // If working_directory_of gives no value, the path is used as it was given.
    shown->app = std::make_unique<GitClientApp>(
        git_client::OpenRepository{git_client::working_directory_of(repo).value_or(repo)},
        std::move(loaded->snapshot), std::move(loaded->diffs));
    // The first frame is drawn before live updates start, so its cost stays out of the times
    // printed below.
    shown->frame();
    const auto start = Clock::now();
    // The callback keeps a pointer to `frames` inside the heap-held Window, which stays at the
    // same address for as long as `shown` lives.
    shown->app->start_live({.request_frame = [frames = &shown->frames] { frames->request(); },
                            .watch = {},
                            .load = std::move(load)});
    // The watches are set up off the UI thread, then what changed meanwhile is loaded once.
    const auto watching = shown->frames_until([&] { return shown->app->watching(); });
    // The second wait is the one load of changes made in the meantime. Its time is the total minus
    // the time taken to set up the watches.
    shown->frames_until([&] { return !shown->app->needs_another_frame(); });
    std::printf("watches set up in %.1f ms, then loaded once more in %.1f ms (working tree "
                "watched: %s)\n",
                milliseconds(watching), milliseconds(Clock::now() - start - watching),
                shown->app->watching_working_tree() ? "yes" : "no");
    return shown;
}

std::string read_file(const std::string& path) {
    // Binary mode keeps the bytes exactly, so writing `original` back restores the file unchanged.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string& path, const std::string& text) {
    // The temporary stream flushes and closes at the end of this statement, before the caller
    // starts waiting for the window to notice.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A tracked file with no changes, for the edits.
std::string unchanged_file(const std::string& repo, const git_client::RepoSnapshot& snapshot) {
    FILE* listing = popen(fmt::format("git -C '{}' ls-files", repo).c_str(), "r");
    char line[4096];
    std::string chosen;
    // Picks the first listed path that is neither staged nor unstaged. pop_back drops the newline
    // that fgets keeps.
    while (chosen.empty() && std::fgets(line, sizeof line, listing)) {
        std::string path(line);
        path.pop_back();
        const auto listed = [&](const auto& list) {
            return std::ranges::any_of(list, [&](const auto& entry) { return entry.path == path; });
        };
        if (!listed(snapshot.staged) && !listed(snapshot.unstaged))
            chosen = path;
    }
    pclose(listing);
    return chosen;
}

bool unstaged(const GitClientApp& app, const std::string& path) {
    return std::ranges::any_of(app.snapshot().unstaged,
                               [&](const auto& entry) { return entry.path == path; });
}

// Takes its values by copy, so sorting leaves the caller's order alone. With an even count it
// picks the upper middle: of 4 values, index 2 is the third smallest.
double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

void report(const char* what, const std::vector<double>& values) {
    std::printf("%s: median %.3f ms, worst %.3f ms over %zu\n", what, median(values),
                *std::ranges::max_element(values), values.size());
}

// From the write to the first frame that shows it, for an edit and for putting it back.
void saved_to_screen(const std::string& repo, int runs) {
    auto shown = open_window(repo, {});
    const std::string file = unchanged_file(repo, shown->app->snapshot());
    const std::string path = repo + "/" + file;
    const std::string original = read_file(path);
    std::vector<double> edits;
    std::vector<double> restores;
    for (int run = 0; run < runs; ++run) {
        // The run number makes each edit's appended line different from every other edit's.
        write_file(path, original + fmt::format("saved outside {}\n", run));
        // Covers the watcher noticing the write, the reload and the frame that draws it.
        edits.push_back(
            milliseconds(shown->frames_until([&] { return unstaged(*shown->app, file); })));
        write_file(path, original);
        restores.push_back(
            milliseconds(shown->frames_until([&] { return !unstaged(*shown->app, file); })));
    }
    report("saved outside to drawn (an edit)", edits);
    report("saved outside to drawn (put back)", restores);
}

// The frames drawn, each after a wheel event, while a load slowed down by `delay` runs.
void frames_during_load(const std::string& repo, std::chrono::milliseconds delay) {
    // Written by the load function and read by this loop, so it is atomic. It is declared before
    // `shown` so it outlives the window whose load refers to it.
    std::atomic<bool> loading = false;
    auto shown =
        open_window(repo, [&](const std::string& path, const git_client::LoadOptions& options) {
            loading = true;
            std::this_thread::sleep_for(delay);
            auto loaded = git_client::load(path, options);
            loading = false;
            return loaded;
        });
    const std::string file = unchanged_file(repo, shown->app->snapshot());
    const std::string path = repo + "/" + file;
    const std::string original = read_file(path);
    write_file(path, original + "saved outside\n");
    // The edit starts the slowed load, and the loop below runs only once that load is under way.
    shown->frames_until([&] { return loading.load(); });
    std::vector<double> frames;
    double direction = 3;
    while (loading) {
        const auto start = Clock::now();
        orvo_ui::WheelEvent wheel;
        wheel.position = {window.w * 0.7, window.h * 0.5};
        // The sign flips on each event: the first dy is -3, then 3, and so on, so the view swings
        // back and forth and never runs into an end of the scroll.
        wheel.dy = direction = -direction;
        shown->app->handle_event(wheel);
        shown->frame();
        frames.push_back(milliseconds(Clock::now() - start));
    }
    // `loading` turns false before the load returns its result, so this waits until the edit is
    // shown. The file is then put back and the wait repeats until it is gone, leaving the tree as
    // it was for idle.
    shown->frames_until([&] { return unstaged(*shown->app, file); });
    write_file(path, original);
    shown->frames_until([&] { return !unstaged(*shown->app, file); });
    report(fmt::format("input to frame during a load slowed by {} ms", delay.count()).c_str(),
           frames);
}

double processor_ms() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Seconds and microseconds are added up separately: 1 s of user time plus 200000 µs, and 0 s
    // of system time plus 300000 µs, give 1000 + 500 = 1500 ms.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The processor time of the whole process (watcher included) while the window waits.
void idle(const std::string& repo, std::chrono::seconds length) {
    auto shown = open_window(repo, {});
    // A load frees its repository on a thread of its own after it returns: not the idle cost.
    std::this_thread::sleep_for(1s);
    const double before = processor_ms();
    // Requests are counted from here on, so those made while the window was opening are left out.
    const uint64_t asked = shown->frames.count();
    const auto end = Clock::now() + length;
    while (Clock::now() < end) {
        const uint64_t seen = shown->frames.count();
        // Waits at most until `end`, and draws only when a request came in. A wait that simply
        // times out costs no frame.
        shown->frames.wait_after(
            seen, std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()));
        if (shown->frames.count() > seen)
            shown->frame();
    }
    std::printf("idle for %lld s: %.1f ms of processor time, %llu frames asked for\n",
                static_cast<long long>(length.count()), processor_ms() - before,
                static_cast<unsigned long long>(shown->frames.count() - asked));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: live_bench REPO [--runs N] [--load-delay-ms MS] [--idle-seconds S]\n");
        return 2;
    }
    const std::string repo = argv[1];
    int runs = 5;
    long delay_ms = 500;
    long idle_seconds = 10;
    // Options are read in name and value pairs. Unknown names are skipped, and a name with no
    // value after it is ignored.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const long value = std::stol(argv[i + 1]);
        if (name == "--runs")
            runs = static_cast<int>(value);
        else if (name == "--load-delay-ms")
            delay_ms = value;
        else if (name == "--idle-seconds")
            idle_seconds = value;
    }
    // Qt's platform plugin is set to offscreen before anything draws, so no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const git_client::GitLibrary library;
    git_client::configure_libgit2_for_reads();
    // Each measurement opens a window of its own on the same repository, one after another.
    saved_to_screen(repo, runs);
    frames_during_load(repo, std::chrono::milliseconds(delay_ms));
    idle(repo, std::chrono::seconds(idle_seconds));
    return 0;
}
