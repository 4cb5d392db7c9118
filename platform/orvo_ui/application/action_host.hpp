// The host side of the action framework as the window sees it: the application's catalogue of
// actions, and the perform and poll calls through which a chosen action runs. An application
// that offers its actions answers one from Application::action_host().
#pragma once

#include "orvo_actions/encoded_action.hpp"
#include "orvo_actions/outcome.hpp"
#include "orvo_actions/resource.hpp"

namespace orvo_ui {

class PersistedDocument;

class ActionHost {
  public:
    virtual ~ActionHost() = default;

    // The resource tree of this moment; view settings are read from `document`.
    [[nodiscard]] virtual orvo_actions::Resource
    catalogue(const PersistedDocument& document) const = 0;

    // What the command palette lists: the catalogue, unless the host can reach more by name
    // than it publishes (a listing limit that a person searching by name must not meet).
    [[nodiscard]] virtual orvo_actions::Resource
    palette_catalogue(const PersistedDocument& document) const {
        return catalogue(document);
    }

    // Runs one request; a pending one is followed by polling with the same handle.
    [[nodiscard]] virtual orvo_actions::LifecycleOutcome
    perform(const orvo_actions::LifecycleHandle& handle,
            const orvo_actions::ActionRequest& request) = 0;

    [[nodiscard]] virtual orvo_actions::LifecyclePoll
    poll(const orvo_actions::LifecycleHandle& handle) = 0;
};

// A handle no earlier call in this process answered: a counter, so that two requests started
// in the same run can never be confused when their reports are polled.
[[nodiscard]] orvo_actions::LifecycleHandle next_lifecycle_handle();

} // namespace orvo_ui
