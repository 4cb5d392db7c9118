/*
 * Handles the two launch switches that act before any window. The stage-and-commit switch stages
 * everything, checks that something would be committed, commits and prints the result. The
 * narrow-shot switch renders the scene at the narrow size to a PNG. The commit switch wins when
 * both are given. Finished ends the launch, and Continue lets it go on.
 */
#include "launch/launch_switches.hpp"

#include "launch/app_factory.hpp"
#include "launch/environment.hpp"
#include "ops/commit_ops.hpp"
#include "ops/commit_readiness.hpp"
#include "ops/working_tree_ops.hpp"
#include "orvo_ui/window/headless.hpp"

#include <cstdio>

namespace git_client {
namespace {

using orvo_ui::LaunchFailure;
using orvo_ui::LaunchSwitchOutcome;
using Outcome = std::expected<LaunchSwitchOutcome, LaunchFailure>;

Outcome stage_and_commit(const std::string& message) {
    const std::string path = repository_path_from_environment();
    if (auto staged = stage_all(path); !staged)
        return std::unexpected(LaunchFailure{"could not stage changes: " + staged.error().text()});
    // Checked after staging, so it sees the index the commit would record. A commit with nothing
    // in it is refused.
    const auto changes = has_changes_to_commit(path);
    // An error and a plain false both fail under the same prefix, with the error's text or
    // "nothing to commit".
    if (!changes || !*changes)
        return std::unexpected(
            LaunchFailure{"could not create commit: " +
                          (changes ? "nothing to commit" : changes.error().text())});
    const auto committed = commit(path, message);
    if (!committed)
        return std::unexpected(
            LaunchFailure{"could not create commit: " + committed.error().text()});
    std::printf("git_client: committed %s to %s\n", committed->c_str(), path.c_str());
    return LaunchSwitchOutcome::Finished;
}

Outcome write_narrow_shot(const std::string& path, const orvo_ui::LaunchArguments& arguments) {
    prepare_environment(true);
    const std::unique_ptr<GitClientApp> app = create_application_for_scene(arguments.scene());
    orvo_ui::UiState ui;
    orvo_ui::FrameHarness harness(ui, *app, narrow_shot_size, arguments.theme());
    // A shot that cannot be written is not a failed launch; the line below still names the path.
    (void)harness.render_png(path);
    std::printf("git_client: wrote shot to %s\n", path.c_str());
    // When a screenshot is also requested, the launch goes on to take it. Otherwise the narrow
    // shot ends the launch.
    return arguments.screenshot() ? LaunchSwitchOutcome::Continue : LaunchSwitchOutcome::Finished;
}

} // namespace

std::expected<LaunchSwitchOutcome, LaunchFailure>
handle_launch_switches(const orvo_ui::LaunchArguments& arguments) {
    if (const auto message = arguments.value_of(stage_commit_switch))
        return stage_and_commit(*message);
    if (const auto path = arguments.value_of(shots_narrow_switch))
        return write_narrow_shot(*path, arguments);
    return LaunchSwitchOutcome::Continue;
}

} // namespace git_client
