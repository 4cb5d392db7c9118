// The resource tree an application describes itself with: resources that hold named actions and
// child resources, in listing order, and the arguments an action is invoked with.
#pragma once

#include "orvo_actions/action_error.hpp"
#include "orvo_actions/encoded_action.hpp"

#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvo_actions {

// Typed values given to an action when it is invoked, by parameter name.
class ActionArguments {
  public:
    void set_text(std::string name, std::string value);
    // The text given for the parameter; nothing when it was not given.
    [[nodiscard]] std::optional<std::string> text(std::string_view name) const;

  private:
    std::map<std::string, std::string, std::less<>> texts_;
};

// A text parameter an action asks for.
struct ActionParameter {
    std::string name;
    std::string label;
    std::string placeholder;

    bool operator==(const ActionParameter&) const = default;
};

// Builds the request of an action that takes parameters from the arguments it is invoked with.
using ActionEncoder =
    std::function<std::expected<ActionRequest, ActionError>(const ActionArguments&)>;

struct ActionSpec {
    // Unique within its resource.
    std::string name;
    std::string label;
    std::string description;
    // The request the action stands for; for an action with parameters, the request made from
    // no arguments at all.
    EncodedAction payload;
    std::optional<OperationType> operation_type;
    // The action loses data.
    bool destructive = false;
    // The key that does the same outside the palette, as shown beside the action ("1", "d");
    // empty for none.
    std::string shortcut;
    std::vector<ActionParameter> parameters;
    // Set on actions with parameters.
    ActionEncoder encoder;

    // What invoking the action hands to the application.
    [[nodiscard]] std::expected<ActionRequest, ActionError>
    request(const ActionArguments& arguments) const;
};

struct Resource {
    std::string kind;
    std::string id;
    std::string title;
    std::vector<ActionSpec> actions;
    std::vector<Resource> children;

    Resource& add_action(ActionSpec action);
    Resource& add_child(Resource child);
    // The action of that name; nothing when the resource has none.
    [[nodiscard]] const ActionSpec* action(std::string_view name) const;
};

} // namespace orvo_actions
