// The action host's perform and poll calls on the application object, and its catalogue.
#include "actions/catalogue.hpp"
#include "app/dispatcher.hpp"
#include "app/git_client_app.hpp"
#include "ops/line_selection.hpp"

namespace git_client {
namespace {

namespace actions = orvo_actions;

// The host's answer for the dispatcher's result, in either outcome type.
template <typename Outcome> Outcome outcome_of(DispatchResult result) {
    // A dispatch error becomes Failed with that error; a successful dispatch answers true for
    // Completed and false for NotHandled.
    if (!result)
        return actions::Failed{std::move(result.error())};
    if (*result)
        return actions::Completed{};
    return actions::NotHandled{};
}

} // namespace

// Runs the request through the dispatcher alone, so the answer is only ever Completed, NotHandled
// or Failed, never Pending.
actions::ActionOutcome GitClientApp::perform_operation(actions::OperationType type,
                                                       std::string_view type_id,
                                                       std::string_view json) {
    return outcome_of<actions::ActionOutcome>(dispatch_operation(*this, type, type_id, json));
}

actions::LifecycleOutcome
GitClientApp::perform_operation_lifecycle(const actions::LifecycleHandle& handle,
                                          actions::OperationType type, std::string_view type_id,
                                          std::string_view json) {
    // Requests carrying another type identifier are left to the host as NotHandled.
    if (type_id != operation_type_id)
        return actions::NotHandled{};
    const auto operation = decode_operation(json);
    if (!operation)
        return actions::Failed{operation.error().text()};
    // Only a repository-typed operation that decodes to a remote request starts a background job,
    // tied to `handle` so that poll_operation with the same handle reports it. A start that fails
    // is answered at once as Failed.
    if (type == actions::repository_operation) {
        if (auto request = remote_request(*operation)) {
            auto started = start_remote(request->kind, std::move(request->remote), handle);
            if (!started)
                return actions::Failed{std::move(started.error())};
            return actions::Pending{};
        }
    }
    return outcome_of<actions::LifecycleOutcome>(dispatch_operation(*this, type, type_id, json));
}

// Maps the application's report for `handle` onto the host's poll answer; NothingNew leaves the
// switch and reaches the final return.
actions::LifecyclePoll GitClientApp::poll_operation(const actions::LifecycleHandle& handle) {
    LifecycleReport report = lifecycle_poll(handle);
    switch (report.state) {
    case LifecycleState::NothingNew:
        break;
    case LifecycleState::Progress:
        return actions::Progress{std::move(report.code), std::move(report.text)};
    case LifecycleState::Completed:
        return actions::Completed{};
    case LifecycleState::Failed:
        return actions::LifecycleFailed{std::move(report.code), std::move(report.text)};
    }
    return actions::NothingNew{};
}

// Adds chosen-line entries to the catalogue only when a change with a diff is selected, lines are
// chosen, and the change is neither conflicted nor type-changed. The last field tells whether a
// repository on disk is open.
actions::Resource GitClientApp::action_resources(const orvo_ui::PersistedDocument& document,
                                                 CatalogueReach reach) const {
    orvo_actions::Resource root = build_catalogue(snapshot_, document, reach);
    const ChangeEntry* entry = selected_entry();
    const FileDiff* diff = entry ? selected_diff() : nullptr;
    const std::vector<size_t> chosen = chosen_lines();
    if (diff && !chosen.empty() && entry->kind != ChangeKind::Conflicted &&
        entry->kind != ChangeKind::TypeChanged)
        offer_chosen_lines(root, {entry->area, entry->path, line_numbers_text(*diff, chosen),
                                  chosen.size(), in_mode<OpenRepository>()});
    return root;
}

} // namespace git_client
