// The view-setting actions (GitClientAction) as the action host sees them: their JSON form under
// the type "git_client.action", the decoder the host registers for that type, and the label and
// provider identity they are recorded with.
#pragma once

#include "core/error.hpp"
#include "orvo_actions/encoded_action.hpp"
#include "orvo_actions/view_actions.hpp"
#include "settings/view_settings.hpp"

#include <string>
#include <string_view>

namespace git_client {

inline constexpr std::string_view view_action_type_id = "git_client.action";

// Compact JSON under "git_client.action". A layout text that is not valid UTF-8 is written with
// U+FFFD in place of the bad bytes, so encoding cannot fail.
[[nodiscard]] orvo_actions::EncodedAction encode_action(const GitClientAction& action);

// Parses the JSON form; a failure is the reader's text with line and column.
[[nodiscard]] Result<GitClientAction> decode_action(std::string_view json);
// The same for an encoded action, which must carry the type "git_client.action".
[[nodiscard]] Result<GitClientAction> decode_action(const orvo_actions::EncodedAction& action);

// Registers the decoder of "git_client.action": the boxed value is a GitClientAction; a text that
// does not decode is an invalid-arguments error carrying the reader's text.
void register_view_actions(orvo_actions::ViewActionRegistry& registry);

// Who the client's view actions are recorded as: "dev.orvo.git-client", shown as "Git".
[[nodiscard]] orvo_actions::ActionProvider git_action_provider();

// The history label of a view action: its variant name made human ("SetDiffLayout" becomes "Set
// diff layout"), read from the JSON without decoding the fields; "Update" when no name can be
// read.
[[nodiscard]] std::string view_action_label(std::string_view json);

// The label and the provider, as the host records a view action the window raised.
[[nodiscard]] orvo_actions::ActionContext view_action_context(std::string_view json);

} // namespace git_client
