// The operation dispatcher: where every encoded operation of the action host ends. It decides
// whether the action is the client's, decodes it, checks it against the snapshot and the
// application state, and runs it through the same entry points as the window's controls.
#pragma once

#include "actions/operation.hpp"
#include "app/git_client_app.hpp"
#include "ops/remote_worker.hpp"
#include "orvo_actions/encoded_action.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace git_client {

inline constexpr std::string_view operation_kind_mismatch_text =
    "operation kind does not match Git operation";
inline constexpr std::string_view lifecycle_required_text =
    "remote operations require lifecycle-aware action dispatch";

// True when the action was the client's and ran; false when it is not the client's (the host
// may offer it elsewhere); otherwise the text of why it failed.
using DispatchResult = std::expected<bool, std::string>;

// Runs one encoded operation to its end on the UI thread. A refused request leaves the
// application state as it was; a repository operation that ran reports the failure its entry
// point left in the status message. Fetch, pull and push are refused: they only start through
// the lifecycle-aware perform call.
[[nodiscard]] DispatchResult dispatch_operation(GitClientApp& app, orvo_actions::OperationType type,
                                                std::string_view type_id, std::string_view json);

// What the remote worker is asked to do for a fetch, pull or push; nothing for every other
// operation.
[[nodiscard]] std::optional<RemoteRequest> remote_request(const GitClientOperation& operation);

} // namespace git_client
