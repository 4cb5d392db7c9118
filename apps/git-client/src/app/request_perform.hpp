// One typed request handed to the application's perform calls the way the action host hands it:
// with the operation type its catalogue entry declared or, for a bare request, the one its
// operation declares. Shared by --perform and the window's command palette.
#pragma once

#include "app/git_client_app.hpp"
#include "orvo_actions/encoded_action.hpp"
#include "orvo_actions/outcome.hpp"

namespace git_client {

// The declared type; a request without one gets its operation's. A text that is no operation
// gets the repository type, and the dispatch then reports why it cannot run.
[[nodiscard]] orvo_actions::OperationType
request_operation_type(const orvo_actions::ActionRequest& request);

// The lifecycle-aware perform call for the request; a pending answer is polled with `handle`.
[[nodiscard]] orvo_actions::LifecycleOutcome
perform_request(GitClientApp& app, const orvo_actions::LifecycleHandle& handle,
                const orvo_actions::ActionRequest& request);

} // namespace git_client
