// The client as the framework's launcher sees it: identifier, switches, scenes, callbacks,
// window title and size.
#pragma once

#include "orvo_ui/window/launcher.hpp"

#include <string_view>

namespace git_client {

// Names the directory of the persisted view settings.
inline constexpr std::string_view application_id = "org.orvo.GitClient";
// The folder under $XDG_CONFIG_HOME that holds the persisted view settings.
inline constexpr std::string_view settings_folder = "git-client";
inline constexpr std::string_view window_title = "Git Client";
inline constexpr orvo_ui::Size default_window_size = {1280, 800};

[[nodiscard]] orvo_ui::LaunchDescription launch_description();

} // namespace git_client
