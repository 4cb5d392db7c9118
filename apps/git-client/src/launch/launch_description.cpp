/*
 * Fills in the launcher's description of the client. Scene launches call
 * prepare_environment(false) before creating the application, so they show the demonstration
 * unless GIT_CLIENT_REPO is set. A plain launch leaves the environment alone.
 */
#include "launch/launch_description.hpp"

#include "launch/app_factory.hpp"
#include "launch/launch_switches.hpp"
#include "launch/setting_actions.hpp"
#include "orvo_ui/persistence/persisted_document.hpp"

namespace git_client {

orvo_ui::LaunchDescription launch_description() {
    orvo_ui::LaunchDescription description;
    description.application_id = std::string(application_id);
    description.extra_switches = {std::string(stage_commit_switch),
                                  std::string(shots_narrow_switch)};
    // These names are what the launcher accepts. "changes" matches no branch of
    // create_application_for_scene and gives the plain start.
    description.scene_names = {"changes",       "split",        "history", "branches",
                               "commit",        "discard",      "empty",   "focus",
                               "focus-history", "history-diff", "lines",   "amend"};
    description.create_application = [] { return create_application(); };
    description.create_application_for_scene = [](const orvo_ui::LaunchArguments& arguments) {
        prepare_environment(false);
        return create_application_for_scene(arguments.scene());
    };
    description.set_up_window = [](orvo_ui::WindowSetup& setup) {
        setup.title = std::string(window_title);
        register_setting_actions(setup.actions);
    };
    description.handle_launch_switches = handle_launch_switches;
    description.default_window_size = [] { return default_window_size; };
    // The view settings live in a folder of the client's own name, whatever the launcher's id.
    description.open_document = [](std::string_view) {
        return orvo_ui::open_persisted_document(settings_folder);
    };
    return description;
}

} // namespace git_client
