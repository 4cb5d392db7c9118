/*
 * Chooses what the window starts on and stages the prepared screenshot scenes. create_application
 * picks the demonstration when asked. Otherwise it loads the repository found from the
 * environment's path and falls back to the empty state with the current directory in the path
 * input. create_application_for_scene starts from that, except for "empty". It then drives the
 * application through the same calls a user's actions make, and it waits for the commit reader
 * wherever a scene shows a commit's files.
 */
#include "launch/app_factory.hpp"

#include "core/text.hpp"
#include "launch/environment.hpp"
#include "repo/demonstration.hpp"
#include "repo/snapshot_loader.hpp"
#include "ui/diff/line_selection.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace git_client {
namespace {

constexpr std::string_view scene_commit_message = "Flush the blur pass before presenting";
constexpr std::string_view scene_long_message =
    "Flush the blur pass before presenting the frame to the compositor\n\n"
    "The compositor read the blur target while the pass still wrote it.\n"
    "Presenting now waits for the pass's fence.";

// The current directory as text for the path input; empty when it cannot be determined.
std::string current_directory_text() {
    std::error_code error;
    // The error_code overload reports failure without throwing, which gives the empty text.
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    return error ? std::string() : to_utf8_lossy(cwd.native());
}

// The empty state, with `path_input_text` in the path input.
std::unique_ptr<GitClientApp> empty_application(std::string_view path_input_text) {
    auto app = std::make_unique<GitClientApp>(NoRepository{}, RepoSnapshot{}, DiffTable{});
    app->path_input().set_text(path_input_text);
    return app;
}

// A scene is shown as the user would see it once the selected commit's files are read, which on
// a real repository happens on the reader's thread.
constexpr std::chrono::milliseconds scene_reading_bound{10'000};

// Starts the read and waits up to the bound for the reader. The result is ignored, so the scene is
// built either way.
void read_commit_files_now(GitClientApp& app) {
    app.read_selected_commit_files();
    (void)app.settle_commit_reader(scene_reading_bound);
}

// The first run of changed lines of the selected change's diff, chosen as a drag would.
void choose_first_changed_block(GitClientApp& app) {
    const FileDiff* diff = app.selected_diff();
    if (!diff)
        return;
    const auto changed = [&](size_t i) { return ui::is_changed_line(diff->lines[i]); };
    for (size_t first = 0; first < diff->lines.size(); ++first) {
        if (!changed(first))
            continue;
        size_t last = first;
        // Grows the run while the next line is also changed. For lines [context, added, removed,
        // context, added], first is 1 and last is 2; the later block is never chosen.
        while (last + 1 < diff->lines.size() && changed(last + 1))
            ++last;
        // First line with false, then last line with true: the pair of selections a drag from
        // first to last makes.
        app.select_line(first, false);
        app.select_line(last, true);
        return;
    }
}

} // namespace

void prepare_environment(bool narrow) {
    // The sample flag is set only when no repository is named. Its overwrite argument of 1
    // replaces any value it already had.
    if (!env_present("GIT_CLIENT_REPO"))
        setenv("GIT_CLIENT_SAMPLE", "1", 1);
    if (narrow)
        setenv("GIT_CLIENT_FLAP_OPEN", "1", 1);
}

std::unique_ptr<GitClientApp> create_application() {
    if (sample_requested()) {
        LoadedRepository sample = demonstration();
        return std::make_unique<GitClientApp>(Demonstration{}, std::move(sample.snapshot),
                                              std::move(sample.diffs));
    }
    std::string path = repository_path_from_environment();
    // When a working-tree root is found, it replaces the path. Otherwise the path stays as given.
    if (auto root = working_directory_of(path))
        path = std::move(*root);
    auto loaded = load(path);
    // A failed load puts the current directory in the path input, not the path that failed.
    if (!loaded)
        return empty_application(current_directory_text());
    return std::make_unique<GitClientApp>(OpenRepository{std::move(path)},
                                          std::move(loaded->snapshot), std::move(loaded->diffs));
}

std::unique_ptr<GitClientApp>
create_application_for_scene(const std::optional<std::string>& scene) {
    // A missing scene compares unequal to every name, so it matches no branch and gives plain
    // create_application.
    if (scene == "empty")
        return empty_application("");
    auto app = create_application();
    if (scene == "split") {
        app->force_split_layout();
    } else if (scene == "history" || scene == "branches") {
        app->switch_screen(scene == "history" ? Screen::History : Screen::Branches);
        read_commit_files_now(*app);
    } else if (scene == "commit") {
        app->set_commit_message(scene_commit_message);
    } else if (scene == "discard") {
        app->arm_discard_file();
    } else if (scene == "focus") {
        app->focus_region(FocusRegion::ChangeLists);
    } else if (scene == "focus-history") {
        app->switch_screen(Screen::History);
        read_commit_files_now(*app);
        app->focus_region(FocusRegion::CommitDetail);
    } else if (scene == "lines") {
        app->set_commit_message(scene_long_message);
        choose_first_changed_block(*app);
    } else if (scene == "amend") {
        app->toggle_amend();
    } else if (scene == "history-diff") {
        app->switch_screen(Screen::History);
        read_commit_files_now(*app);
        app->focus_region(FocusRegion::CommitDetail);
        // Opening the first file needs the reader again, so the scene waits a second time before
        // it is returned.
        app->open_commit_file(0);
        (void)app->settle_commit_reader(scene_reading_bound);
    }
    return app;
}

} // namespace git_client
