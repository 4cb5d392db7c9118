// The program's entry into the framework: a description of the application and its callbacks,
// and run_or_exit, which parses the command line and either renders headless or opens the
// window.
#pragma once

#include "orvo_ui/application/action_registry.hpp"
#include "orvo_ui/application/application.hpp"
#include "orvo_ui/base/geometry.hpp"
#include "orvo_ui/persistence/persisted_document.hpp"
#include "orvo_ui/window/launch_arguments.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvo_ui {

enum class LaunchSwitchOutcome : uint8_t {
    Continue, // the framework goes on (screenshot or window)
    Finished, // the launch is complete; no window is opened
};

struct LaunchDescription {
    // Reverse-DNS identifier; names the directory of the persisted state.
    std::string application_id;
    // Switches of the application, each taking one value ("--stage-commit").
    std::vector<std::string> extra_switches;
    // Names accepted by --scene.
    std::vector<std::string> scene_names;

    // The application of a normal launch.
    std::function<std::unique_ptr<Application>()> create_application;
    // The application of a launch with a scene name or a screenshot request; when unset,
    // create_application serves.
    std::function<std::unique_ptr<Application>(const LaunchArguments&)>
        create_application_for_scene;
    // Title and action kinds of the window.
    std::function<void(WindowSetup&)> set_up_window;
    // Runs first, before any application exists; may finish the launch itself (headless tools)
    // or fail it with a message.
    std::function<std::expected<LaunchSwitchOutcome, LaunchFailure>(const LaunchArguments&)>
        handle_launch_switches;
    // Window size when --size is not given; 1280 × 800 when unset.
    std::function<Size()> default_window_size;
    // Opens the persisted state of the application id; when unset (or failing, which is
    // reported) the state lives in memory only.
    std::function<std::expected<PersistedDocument, DocumentError>(std::string_view)> open_document;
};

// Parses argv and runs the launch; the answer is the process's exit status: 0 on success, 1 when
// the launch failed (message on standard error), 2 for a bad command line.
//
// --screenshot PATH renders one frame of the window headless (QT offscreen platform, no display
// needed) at --size and --theme and ends. Without it a window opens; when there is no display,
// the launch fails with a message that points to --screenshot.
[[nodiscard]] int run_or_exit(const LaunchDescription& description, int argc, char** argv);

} // namespace orvo_ui
