// The typed action that the window raises for the action host when a view setting changes.
#pragma once

#include "orvo_ui/application/application.hpp"
#include "settings/view_settings.hpp"

namespace git_client {

// The action in the form of the actions module, under the kind "git_client.action", e.g.
// {"SetDiffLayout":{"layout":"split"}} or {"SetWrapLines":{"on":true}}.
[[nodiscard]] orvo_ui::TypedAction encode_outgoing_action(const GitClientAction& action);

} // namespace git_client
