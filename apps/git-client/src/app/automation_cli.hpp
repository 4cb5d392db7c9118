// The automation switches of the entry point, for scripts that drive the client without its
// window: --catalogue prints the resource tree the action host would offer, --perform runs one
// typed request the way the host runs it and reports progress and outcome as JSON lines.
#pragma once

#include "app/git_client_app.hpp"
#include "orvo_actions/resource.hpp"

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace git_client {

// Exit statuses of --perform.
inline constexpr int perform_completed_status = 0;
inline constexpr int perform_failed_status = 1;
inline constexpr int perform_not_handled_status = 2;

// A resource and its children as JSON: kind, id, title, actions (name, label, description,
// destructive, parameters, payload with its type and JSON text, operation_type or null) and
// children.
[[nodiscard]] nlohmann::ordered_json resource_json(const orvo_actions::Resource& resource);

// Prints the catalogue of `app` as the window would offer it after its first update, whose view
// settings come from `document` (or from a forced split layout). The document is left unsaved.
// Answers the exit status, 0.
int print_catalogue(GitClientApp& app, orvo_ui::PersistedDocument& document, std::ostream& out);

// Runs the request of --perform's arguments (those after the switch):
//   JSON [--op-type N] [--type ID] [--sync]
// The operation type defaults to the one the decoded operation declares, the type identifier to
// "git_client.operation". Without --sync the request goes through the lifecycle-aware perform
// call and a pending one is followed until it ends, each progress report printed as
// {"progress":{"id":...,"text":...}}. The last line is always
// {"outcome":"completed"|"not_handled"|"failed","code":...,"message":...}; unusable arguments
// end as a failure with the code "orvo.invalid_arguments". Answers the exit status.
int run_perform(GitClientApp& app, const std::vector<std::string>& args, std::ostream& out);

// The entry point's forms of the two: standard output, and for the catalogue the persisted
// document of `application_id` (the view settings' defaults when it cannot be opened).
int run_catalogue_command(GitClientApp& app, std::string_view application_id);
int run_perform_command(GitClientApp& app, const std::vector<std::string>& args);

} // namespace git_client
