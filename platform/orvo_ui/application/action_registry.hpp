// The kinds of typed actions that a window accepts from its application: each kind's payload is
// decoded by the decoder the application registered for it and dispatched, with the context the
// application gives it, to the handler of the kind.
#pragma once

#include "orvo_actions/action_error.hpp"
#include "orvo_actions/view_actions.hpp"
#include "orvo_ui/application/application.hpp"
#include "orvo_ui/persistence/persisted_document.hpp"

#include <any>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvo_ui {

// What a handler receives: the action as its kind's decoder made it, and what it is recorded as.
struct ViewActionDispatch {
    std::any action;
    orvo_actions::ActionContext context;
};

// What those who follow dispatches hear: a notice before the handler runs, and a report after it
// with the failure, if any (a payload that did not decode, or a handler that failed).
struct DispatchEvent {
    enum class Stage { Before, After };
    Stage stage = Stage::Before;
    const orvo_actions::ActionContext& context;
    const orvo_actions::ActionError* failure = nullptr;
};

class ActionRegistry {
  public:
    using Listener = std::function<void(const DispatchEvent&)>;

    // The failure log ("action dispatch failed") is the first listener of every registry.
    ActionRegistry();

    // The label and provider of an action, made from its payload.
    using Context = std::function<orvo_actions::ActionContext(std::string_view payload)>;
    // A handler applies an action to the persisted document, the source of truth that the
    // application reads back at its next update.
    using Handler = std::function<std::expected<void, orvo_actions::ActionError>(
        const ViewActionDispatch&, PersistedDocument&)>;

    // Where the application registers the decoder of each kind (its view-action type).
    [[nodiscard]] orvo_actions::ViewActionRegistry& decoders() { return decoders_; }

    // Registering a kind again replaces its context and handler.
    void register_kind(std::string kind, Context context, Handler handler);
    [[nodiscard]] bool knows(std::string_view kind) const;

    // Listeners hear every dispatch, in the order they were added.
    void listen(Listener listener);

    // Tells the listeners, decodes the action and hands it to the handler of its kind with its
    // context, then reports the outcome to the listeners. Answers false for a kind never
    // registered, which no listener hears of.
    bool deliver(const TypedAction& action, PersistedDocument& document) const;

  private:
    struct Entry {
        std::string kind;
        Context context;
        Handler handler;
    };
    [[nodiscard]] const Entry* find(std::string_view kind) const;

    orvo_actions::ViewActionRegistry decoders_;
    std::vector<Entry> entries_;
    std::vector<Listener> listeners_;
};

// What the application's set-up callback configures before the window opens.
struct WindowSetup {
    std::string title;
    ActionRegistry actions;
};

// Drains the application's outgoing actions into the registry; actions of unregistered kinds
// are reported on standard error and dropped.
void deliver_outgoing_actions(Application& application, const ActionRegistry& registry,
                              PersistedDocument& document);

} // namespace orvo_ui
