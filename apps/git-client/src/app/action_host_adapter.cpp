/*
 * Forwards the action host's calls to the application object. Catalogue and palette requests both
 * go to action_resources, the palette one with the palette reach, and polls go to poll_operation.
 * perform sends the client's own view actions down a short path that decodes and raises them, and
 * every other request to perform_request.
 */
#include "app/action_host_adapter.hpp"

#include "actions/view_action.hpp"
#include "app/git_client_app.hpp"
#include "app/request_perform.hpp"

namespace git_client {

orvo_actions::Resource
ActionHostAdapter::catalogue(const orvo_ui::PersistedDocument& document) const {
    return app_.action_resources(document);
}

orvo_actions::Resource
ActionHostAdapter::palette_catalogue(const orvo_ui::PersistedDocument& document) const {
    return app_.action_resources(document, CatalogueReach::Palette);
}

orvo_actions::LifecycleOutcome
ActionHostAdapter::perform(const orvo_actions::LifecycleHandle& handle,
                           const orvo_actions::ActionRequest& request) {
    // A request that carries an operation type, or any type id other than the view-action one, is
    // left to perform_request; only a plain view action is decoded here.
    if (request.operation_type || request.action.type_id != view_action_type_id)
        return perform_request(app_, handle, request);
    auto action = decode_action(request.action);
    if (!action)
        return orvo_actions::Failed{action.error().text()};
    // A raised view action is reported as Completed at once; applying it is left to the window.
    app_.raise_setting_action(*action);
    return orvo_actions::Completed{};
}

orvo_actions::LifecyclePoll ActionHostAdapter::poll(const orvo_actions::LifecycleHandle& handle) {
    return app_.poll_operation(handle);
}

} // namespace git_client
