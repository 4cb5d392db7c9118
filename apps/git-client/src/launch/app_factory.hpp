// How a launch chooses what the window starts on: the demonstration repository, the repository
// named by the environment or the current directory, or the empty state; and the prepared
// start-up scenes used for screenshots.
#pragma once

#include "app/git_client_app.hpp"

#include <memory>
#include <optional>
#include <string>

namespace git_client {

// Before a scene or a narrow shot is created: without GIT_CLIENT_REPO the demonstration
// repository is shown (GIT_CLIENT_SAMPLE becomes "1"), and a narrow shot starts with the flap open
// (GIT_CLIENT_FLAP_OPEN becomes "1"). The variables stay set for the rest of the process.
void prepare_environment(bool narrow);

// GIT_CLIENT_SAMPLE selects the demonstration repository; otherwise the repository at or above
// GIT_CLIENT_REPO (else the current directory) is loaded, stored by its working-tree root. When
// none is found the window opens empty, with the current directory in the path input.
[[nodiscard]] std::unique_ptr<GitClientApp> create_application();

// A prepared scene: "empty" is the empty state whatever the environment says; every other name
// starts like create_application and then adjusts the application ("split", "history",
// "branches", "commit", "discard"; "changes" and unknown names change nothing).
[[nodiscard]] std::unique_ptr<GitClientApp>
create_application_for_scene(const std::optional<std::string>& scene);

} // namespace git_client
