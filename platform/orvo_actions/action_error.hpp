// Why an action could not be built or performed: a stable machine code and a human message.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace orvo_actions {

// The arguments given to an action do not make a valid request.
inline constexpr std::string_view invalid_arguments_code = "orvo.invalid_arguments";
// A request could not be turned into its encoded form.
inline constexpr std::string_view serialization_failed_code = "orvo.serialization_failed";
// An encoded action was tagged with an operation type that no operation can carry.
inline constexpr std::string_view operation_type_mismatch_code = "orvo.operation_type_mismatch";
// No decoder is registered for an encoded action's type identifier.
inline constexpr std::string_view unknown_action_type_code = "orvo.unknown_action_type";

struct ActionError {
    std::string code;
    // What callers embed in their own texts: one sentence without the code.
    std::string message;

    bool operator==(const ActionError&) const = default;
};

[[nodiscard]] inline ActionError invalid_arguments(std::string message) {
    return ActionError{std::string(invalid_arguments_code), std::move(message)};
}

} // namespace orvo_actions
