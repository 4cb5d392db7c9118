// The colour of a change's status letter, shared by every list of changed files.
#pragma once

#include "orvo_ui/base/color.hpp"
#include "repo/model.hpp"

namespace orvo_ui {
struct Theme;
}

namespace git_client::ui {

[[nodiscard]] orvo_ui::Color change_kind_colour(const orvo_ui::Theme& theme, ChangeKind kind);

} // namespace git_client::ui
