// The kinds of typed actions that a window accepts from its application, each with the handler
// that receives them.
#pragma once

#include "orvo_ui/application.hpp"
#include "orvo_ui/persisted_document.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvo_ui {

class ActionRegistry {
  public:
    // A handler applies an action to the persisted document, the source of truth that the
    // application reads back at its next update.
    using Handler = std::function<void(const TypedAction&, PersistedDocument&)>;

    // Registering a kind again replaces its handler. A kind without a handler is accepted and
    // dropped.
    void register_kind(std::string kind, Handler handler = {});
    [[nodiscard]] bool knows(std::string_view kind) const;

    // Hands an action to the handler of its kind; answers false for a kind never registered.
    bool deliver(const TypedAction& action, PersistedDocument& document) const;

  private:
    struct Entry {
        std::string kind;
        Handler handler;
    };
    [[nodiscard]] const Entry* find(std::string_view kind) const;

    std::vector<Entry> entries_;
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
