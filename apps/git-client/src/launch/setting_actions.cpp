#include "launch/setting_actions.hpp"

#include "actions/view_action.hpp"
#include "settings/view_settings.hpp"

#include <cstdio>

namespace git_client {

void apply_outgoing_setting(const orvo_ui::TypedAction& action,
                            orvo_ui::PersistedDocument& document) {
    const auto decoded = decode_action(action.payload);
    if (!decoded) {
        std::fprintf(stderr, "action dispatch failed: %s\n", decoded.error().text().c_str());
        return;
    }
    if (const auto written = apply_setting_action(*decoded, document); !written)
        std::fprintf(stderr, "action dispatch failed: %s\n", written.error().message.c_str());
}

} // namespace git_client
