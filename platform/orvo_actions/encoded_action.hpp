// Actions in transit: a type identifier naming the decoder, and the request as JSON text.
#pragma once

#include "orvo_actions/action_error.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace orvo_actions {

struct EncodedAction {
    std::string type_id;
    std::string json;

    bool operator==(const EncodedAction&) const = default;
};

// The kind of operation an action declares, passed along with it to the application's perform
// calls. 0 is reserved: no operation carries it.
using OperationType = std::uint32_t;
inline constexpr OperationType repository_operation = 1;
inline constexpr OperationType navigation_operation = 2;

// What invoking an action hands to the application: the encoded action and, for an operation,
// the operation type its catalogue entry declares (view actions carry none).
struct ActionRequest {
    EncodedAction action;
    std::optional<OperationType> operation_type;

    bool operator==(const ActionRequest&) const = default;
};

// Tags an encoded operation with the operation type its action declares; the reserved type 0 is
// a mismatch for every operation.
[[nodiscard]] std::expected<ActionRequest, ActionError>
enforce_operation_type(EncodedAction action, OperationType declared);

} // namespace orvo_actions
