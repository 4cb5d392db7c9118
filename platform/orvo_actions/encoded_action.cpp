/*
 * Wraps an encoded operation into the request handed to the application, refusing the reserved
 * operation type 0 with a mismatch error.
 */
#include "orvo_actions/encoded_action.hpp"

#include <utility>

namespace orvo_actions {

std::expected<ActionRequest, ActionError> enforce_operation_type(EncodedAction action,
                                                                 OperationType declared) {
    // Any nonzero type is accepted without further checks.
    if (declared == 0)
        return std::unexpected(ActionError{std::string(operation_type_mismatch_code),
                                           "operation type 0 cannot carry an operation"});
    return ActionRequest{std::move(action), declared};
}

} // namespace orvo_actions
