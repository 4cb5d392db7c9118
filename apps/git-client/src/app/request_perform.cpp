/*
 * Works out a request's operation type and passes the request to the application's lifecycle-aware
 * perform call.
 */
#include "app/request_perform.hpp"

#include "actions/operation.hpp"

namespace git_client {

orvo_actions::OperationType request_operation_type(const orvo_actions::ActionRequest& request) {
    // A type given with the request wins; otherwise the JSON is decoded, and text that decodes to
    // no operation falls back to the repository type.
    if (request.operation_type)
        return *request.operation_type;
    const auto operation = decode_operation(request.action.json);
    return operation ? operation_type(*operation) : orvo_actions::repository_operation;
}

orvo_actions::LifecycleOutcome perform_request(GitClientApp& app,
                                               const orvo_actions::LifecycleHandle& handle,
                                               const orvo_actions::ActionRequest& request) {
    return app.perform_operation_lifecycle(handle, request_operation_type(request),
                                           request.action.type_id, request.action.json);
}

} // namespace git_client
