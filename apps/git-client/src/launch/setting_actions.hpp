// The action host's side of the view-setting actions that the window raises: each is applied
// to the persisted document, which the application reads back at its next update.
#pragma once

#include "orvo_ui/application.hpp"
#include "orvo_ui/persisted_document.hpp"

namespace git_client {

// A payload that does not decode, or a document that refuses the write, is logged as
// "action dispatch failed"; the application then reads the old value back.
void apply_outgoing_setting(const orvo_ui::TypedAction& action,
                            orvo_ui::PersistedDocument& document);

} // namespace git_client
