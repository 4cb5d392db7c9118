#include "launch/app_factory.hpp"

#include "core/text.hpp"
#include "launch/environment.hpp"
#include "repo/demonstration.hpp"
#include "repo/snapshot_loader.hpp"

#include <cstdlib>
#include <filesystem>

namespace git_client {
namespace {

constexpr std::string_view scene_commit_message = "Flush the blur pass before presenting";

// The current directory as text for the path input; empty when it cannot be determined.
std::string current_directory_text() {
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    return error ? std::string() : to_utf8_lossy(cwd.native());
}

std::unique_ptr<GitClientApp> empty_application() {
    return std::make_unique<GitClientApp>(RepoSnapshot{}, DiffTable{});
}

} // namespace

void prepare_environment(bool narrow) {
    if (!env_present("GIT_CLIENT_REPO"))
        setenv("GIT_CLIENT_SAMPLE", "1", 1);
    if (narrow)
        setenv("GIT_CLIENT_FLAP_OPEN", "1", 1);
}

std::unique_ptr<GitClientApp> create_application() {
    if (sample_requested()) {
        LoadedRepository sample = demonstration();
        return std::make_unique<GitClientApp>(std::move(sample.snapshot), std::move(sample.diffs));
    }
    std::string path = repository_path_from_environment();
    if (auto root = working_directory_of(path))
        path = std::move(*root);
    auto loaded = load(path);
    if (!loaded) {
        auto app = empty_application();
        app->set_no_repository(current_directory_text());
        return app;
    }
    auto app =
        std::make_unique<GitClientApp>(std::move(loaded->snapshot), std::move(loaded->diffs));
    app->set_repository_path(std::move(path));
    return app;
}

std::unique_ptr<GitClientApp>
create_application_for_scene(const std::optional<std::string>& scene) {
    if (scene == "empty") {
        auto app = empty_application();
        app->set_no_repository("");
        return app;
    }
    auto app = create_application();
    if (scene == "split") {
        app->force_split_layout();
    } else if (scene == "history" || scene == "branches") {
        app->switch_screen(scene == "history" ? Screen::History : Screen::Branches);
    } else if (scene == "commit") {
        app->set_commit_message(scene_commit_message);
    } else if (scene == "discard") {
        app->arm_discard_file();
    }
    return app;
}

} // namespace git_client
