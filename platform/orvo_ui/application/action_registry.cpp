/*
 * Registers kinds, each with a context maker and a handler. A delivered action's payload is
 * decoded through the application's decoders and then handed to the handler of its kind, with
 * every listener told before and after. The constructor adds log_failure before any other listener
 * can be added, so failures are logged before later listeners hear them. deliver_outgoing_actions
 * feeds the application's queued actions through deliver.
 */
#include "orvo_ui/application/action_registry.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace orvo_ui {
namespace {

// The view change the action asked for is lost; the application reads the old value back.
void log_failure(const DispatchEvent& event) {
    // Only an After report can carry a failure; Before notices and successful dispatches print
    // nothing.
    if (event.stage != DispatchEvent::Stage::After || event.failure == nullptr)
        return;
    std::fprintf(stderr, "action dispatch failed: %s (%s): %s\n", event.context.label.c_str(),
                 event.context.provider.display_name.c_str(), event.failure->message.c_str());
}

} // namespace

ActionRegistry::ActionRegistry() {
    listen(log_failure);
}

void ActionRegistry::listen(Listener listener) {
    listeners_.push_back(std::move(listener));
}

// Replacing in place keeps the kind's position and leaves one entry per kind.
void ActionRegistry::register_kind(std::string kind, Context context, Handler handler) {
    for (Entry& entry : entries_)
        if (entry.kind == kind) {
            entry.context = std::move(context);
            entry.handler = std::move(handler);
            return;
        }
    entries_.push_back({std::move(kind), std::move(context), std::move(handler)});
}

bool ActionRegistry::knows(std::string_view kind) const {
    return find(kind) != nullptr;
}

bool ActionRegistry::deliver(const TypedAction& action, PersistedDocument& document) const {
    const Entry* entry = find(action.kind);
    if (entry == nullptr)
        return false;
    ViewActionDispatch dispatch;
    // The context is built from the raw payload before decoding, so listeners get a label and
    // provider even when the payload fails to decode.
    dispatch.context = entry->context(action.payload);
    // Each event refers to this local dispatch's context, so a listener must not keep the event
    // after its call returns.
    const auto tell = [&](DispatchEvent::Stage stage, const orvo_actions::ActionError* failure) {
        for (const Listener& listener : listeners_)
            listener({stage, dispatch.context, failure});
    };
    tell(DispatchEvent::Stage::Before, nullptr);
    auto decoded = decoders_.decode({action.kind, action.payload});
    // An undecodable payload is reported to the listeners as the failure and the handler is
    // skipped; the answer is still true because the kind is registered.
    if (!decoded) {
        tell(DispatchEvent::Stage::After, &decoded.error());
        return true;
    }
    dispatch.action = std::move(*decoded);
    const auto handled = entry->handler(dispatch, document);
    // A handler's error reaches the listeners only; deliver answers true whether or not the
    // handler succeeded.
    tell(DispatchEvent::Stage::After, handled ? nullptr : &handled.error());
    return true;
}

const ActionRegistry::Entry* ActionRegistry::find(std::string_view kind) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [kind](const Entry& entry) { return entry.kind == kind; });
    return found == entries_.end() ? nullptr : &*found;
}

void deliver_outgoing_actions(Application& application, const ActionRegistry& registry,
                              PersistedDocument& document) {
    // A false answer means an unregistered kind, which no listener heard of, so it is logged here.
    while (std::optional<TypedAction> action = application.take_outgoing_action())
        if (!registry.deliver(*action, document))
            std::fprintf(stderr, "orvo_ui: dropped an action of the unregistered kind \"%s\"\n",
                         action->kind.c_str());
}

} // namespace orvo_ui
