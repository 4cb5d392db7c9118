/*
 * Implements the argument lookups, the choice between an action's fixed payload and its encoder,
 * and the chained builders and name search of a resource.
 */
#include "orvo_actions/resource.hpp"

#include <algorithm>
#include <utility>

namespace orvo_actions {

void ActionArguments::set_text(std::string name, std::string value) {
    // Setting the same name twice keeps only the last value.
    texts_.insert_or_assign(std::move(name), std::move(value));
}

std::optional<std::string> ActionArguments::text(std::string_view name) const {
    const auto found = texts_.find(name);
    if (found == texts_.end())
        return std::nullopt;
    return found->second;
}

std::expected<ActionRequest, ActionError>
ActionSpec::request(const ActionArguments& arguments) const {
    // With an encoder, payload and operation_type are not used; without one, the arguments are not
    // consulted.
    if (encoder)
        return encoder(arguments);
    return ActionRequest{payload, operation_type};
}

Resource& Resource::add_action(ActionSpec action) {
    actions.push_back(std::move(action));
    return *this;
}

Resource& Resource::add_child(Resource child) {
    children.push_back(std::move(child));
    return *this;
}

const ActionSpec* Resource::action(std::string_view name) const {
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [name](const ActionSpec& spec) { return spec.name == name; });
    // The first match in listing order; the pointer is valid only until actions changes.
    return found == actions.end() ? nullptr : &*found;
}

} // namespace orvo_actions
