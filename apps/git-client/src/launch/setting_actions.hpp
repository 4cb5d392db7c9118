// The action host's side of the view-setting actions that the window raises: each is applied
// to the persisted document, which the application reads back at its next update.
#pragma once

#include "orvo_ui/application/action_registry.hpp"

namespace git_client {

// Registers the kind "git_client.action" with the window: its decoder, the label and provider it
// is recorded under, and the handler that writes the setting. A payload that does not decode, or
// a document that refuses the write, is logged by the window as "action dispatch failed"; the
// application then reads the old value back.
void register_setting_actions(orvo_ui::ActionRegistry& registry);

} // namespace git_client
