// --catalogue, and the standard-output forms of both automation switches.
#include "app/automation_cli.hpp"

#include "orvo_ui/persistence/persisted_document.hpp"

#include <iostream>

namespace git_client {
namespace {

using nlohmann::ordered_json;

// Each parameter becomes an object whose keys appear in this order, since ordered_json keeps
// insertion order.
ordered_json parameter_json(const orvo_actions::ActionParameter& parameter) {
    return {{"name", parameter.name},
            {"label", parameter.label},
            {"placeholder", parameter.placeholder}};
}

// An action with no operation type gets an explicit null rather than a missing key, so readers
// always find the same keys.
ordered_json action_json(const orvo_actions::ActionSpec& action) {
    ordered_json parameters = ordered_json::array();
    for (const auto& parameter : action.parameters)
        parameters.push_back(parameter_json(parameter));
    return {{"name", action.name},
            {"label", action.label},
            {"description", action.description},
            {"destructive", action.destructive},
            {"parameters", std::move(parameters)},
            {"payload", {{"type", action.payload.type_id}, {"json", action.payload.json}}},
            {"operation_type",
             action.operation_type ? ordered_json(*action.operation_type) : ordered_json(nullptr)}};
}

} // namespace

// Recurses into each child, so the output nests as deeply as the resource tree; leaves get empty
// `actions` and `children` arrays.
ordered_json resource_json(const orvo_actions::Resource& resource) {
    ordered_json actions = ordered_json::array();
    for (const auto& action : resource.actions)
        actions.push_back(action_json(action));
    ordered_json children = ordered_json::array();
    for (const auto& child : resource.children)
        children.push_back(resource_json(child));
    return {{"kind", resource.kind},
            {"id", resource.id},
            {"title", resource.title},
            {"actions", std::move(actions)},
            {"children", std::move(children)}};
}

// The update runs first so the resources match the document's view settings. The dump indents by
// two spaces, keeps non-ASCII text unescaped, and replaces invalid UTF-8 instead of throwing.
int print_catalogue(GitClientApp& app, orvo_ui::PersistedDocument& document, std::ostream& out) {
    app.update(document);
    out << resource_json(app.action_resources(document))
               .dump(2, ' ', false, ordered_json::error_handler_t::replace)
        << '\n';
    return 0;
}

// When the document cannot be opened, a default-constructed one stands in.
int run_catalogue_command(GitClientApp& app, std::string_view application_id) {
    auto document = orvo_ui::open_persisted_document(application_id);
    orvo_ui::PersistedDocument defaults;
    return print_catalogue(app, document ? *document : defaults, std::cout);
}

// Writes to standard output.
int run_perform_command(GitClientApp& app, const std::vector<std::string>& args) {
    return run_perform(app, args, std::cout);
}

} // namespace git_client
