// View actions: requests that change how an application shows things rather than what it holds.
// The host decodes them with the decoder registered for their type identifier and records them
// in its action history under a human label and the identity of the application that raised
// them.
#pragma once

#include "orvo_actions/action_error.hpp"
#include "orvo_actions/encoded_action.hpp"

#include <any>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvo_actions {

// Who raised an action: a reverse-domain identifier and a name to show.
struct ActionProvider {
    std::string id;
    std::string display_name;

    bool operator==(const ActionProvider&) const = default;
};

// What the host records with a dispatched view action.
struct ActionContext {
    std::string label;
    ActionProvider provider;

    bool operator==(const ActionContext&) const = default;
};

// Turns the JSON text of a view action into the application's value, boxed.
using ViewActionDecoder =
    std::function<std::expected<std::any, ActionError>(std::string_view json)>;

class ViewActionRegistry {
  public:
    // Registering a type again replaces its decoder.
    void register_type(std::string type_id, ViewActionDecoder decoder);
    [[nodiscard]] bool knows(std::string_view type_id) const;
    // Decodes with the decoder of the action's type; a type never registered is an error.
    [[nodiscard]] std::expected<std::any, ActionError> decode(const EncodedAction& action) const;

  private:
    struct Entry {
        std::string type_id;
        ViewActionDecoder decoder;
    };
    [[nodiscard]] const Entry* find(std::string_view type_id) const;

    std::vector<Entry> entries_;
};

} // namespace orvo_actions
