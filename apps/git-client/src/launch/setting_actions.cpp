/*
 * Connects the view-setting actions to the persisted document. It registers their decoders and a
 * handler for the outgoing action kind. The handler recovers the GitClientAction from the
 * dispatch's std::any payload and writes it with apply_setting_action. A payload of another type
 * is rejected as invalid arguments, and a refused write is reported under the
 * settings_write_failed code with the document's own message.
 */
#include "launch/setting_actions.hpp"

#include "actions/view_action.hpp"
#include "app/git_client_app.hpp"
#include "settings/view_settings.hpp"

#include <string>

namespace git_client {
namespace {

constexpr std::string_view settings_write_failed_code = "git_client.settings_write_failed";

std::expected<void, orvo_actions::ActionError>
apply_outgoing_setting(const orvo_ui::ViewActionDispatch& dispatch,
                       orvo_ui::PersistedDocument& document) {
    // The pointer form of any_cast yields null on a type mismatch instead of throwing.
    const auto* action = std::any_cast<GitClientAction>(&dispatch.action);
    if (action == nullptr)
        return std::unexpected(orvo_actions::invalid_arguments("not a view-setting action"));
    if (auto written = apply_setting_action(*action, document); !written)
        return std::unexpected(orvo_actions::ActionError{std::string(settings_write_failed_code),
                                                         std::move(written.error().message)});
    return {};
}

} // namespace

void register_setting_actions(orvo_ui::ActionRegistry& registry) {
    register_view_actions(registry.decoders());
    registry.register_kind(std::string(GitClientApp::outgoing_action_kind), view_action_context,
                           apply_outgoing_setting);
}

} // namespace git_client
