/*
 * Keeps a list of action kinds, each with an optional handler, and routes each outgoing action to
 * the handler of its kind. deliver_outgoing_actions is the loop that empties an application's
 * queue through a registry.
 */
#include "orvo_ui/action_registry.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace orvo_ui {

void ActionRegistry::register_kind(std::string kind, Handler handler) {
    // A linear scan; registering an existing kind replaces its handler in place, so each kind has
    // at most one entry and find meets only that one.
    for (Entry& entry : entries_)
        if (entry.kind == kind) {
            entry.handler = std::move(handler);
            return;
        }
    entries_.push_back({std::move(kind), std::move(handler)});
}

bool ActionRegistry::knows(std::string_view kind) const {
    return find(kind) != nullptr;
}

bool ActionRegistry::deliver(const TypedAction& action, PersistedDocument& document) const {
    const Entry* entry = find(action.kind);
    if (entry == nullptr)
        return false;
    // A kind registered without a handler still counts as delivered, so its actions are swallowed
    // rather than reported as unregistered.
    if (entry->handler)
        entry->handler(action, document);
    return true;
}

const ActionRegistry::Entry* ActionRegistry::find(std::string_view kind) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [kind](const Entry& entry) { return entry.kind == kind; });
    return found == entries_.end() ? nullptr : &*found;
}

void deliver_outgoing_actions(Application& application, const ActionRegistry& registry,
                              PersistedDocument& document) {
    // Runs until the application answers nothing; an unknown kind is only logged, so later actions
    // in the queue are still delivered.
    while (std::optional<TypedAction> action = application.take_outgoing_action())
        if (!registry.deliver(*action, document))
            std::fprintf(stderr, "orvo_ui: dropped an action of the unregistered kind \"%s\"\n",
                         action->kind.c_str());
}

} // namespace orvo_ui
