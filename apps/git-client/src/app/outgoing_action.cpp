/*
 * Moves the action encoder's type identifier and JSON text into the UI's typed action pair.
 */
#include "app/outgoing_action.hpp"

#include "actions/view_action.hpp"

namespace git_client {

orvo_ui::TypedAction encode_outgoing_action(const GitClientAction& action) {
    orvo_actions::EncodedAction encoded = encode_action(action);
    return {std::move(encoded.type_id), std::move(encoded.json)};
}

} // namespace git_client
