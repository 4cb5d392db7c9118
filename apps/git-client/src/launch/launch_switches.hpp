// The client's own launch switches, which finish headless before any window opens:
// "--stage-commit MESSAGE" stages everything and commits, "--shots-narrow PATH" renders the
// narrow layout to a PNG file.
#pragma once

#include "orvo_ui/window/launcher.hpp"

#include <expected>
#include <string>

namespace git_client {

inline constexpr std::string_view stage_commit_switch = "--stage-commit";
inline constexpr std::string_view shots_narrow_switch = "--shots-narrow";

// Size of the narrow shot in logical pixels.
inline constexpr orvo_ui::Size narrow_shot_size = {680, 860};

// "--stage-commit" wins over "--shots-narrow". A narrow shot lets the framework go on when
// --screenshot is given too, so that both files are written.
[[nodiscard]] std::expected<orvo_ui::LaunchSwitchOutcome, orvo_ui::LaunchFailure>
handle_launch_switches(const orvo_ui::LaunchArguments& arguments);

} // namespace git_client
