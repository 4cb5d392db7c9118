// The three screens as the window names them: tab labels and semantic identifiers.
#pragma once

#include "app/navigation_state.hpp"

#include <array>
#include <string_view>

namespace git_client::ui {

// In tab order.
inline constexpr std::array<Screen, 3> screens = {Screen::Changes, Screen::History,
                                                  Screen::Branches};

[[nodiscard]] constexpr std::string_view screen_label(Screen screen) {
    switch (screen) {
    case Screen::Changes:
        return "Changes";
    case Screen::History:
        return "History";
    case Screen::Branches:
        return "Branches & Remotes";
    }
    return "Repository view";
}

[[nodiscard]] constexpr std::string_view screen_node_id(Screen screen) {
    switch (screen) {
    case Screen::Changes:
        return "git.screen.changes";
    case Screen::History:
        return "git.screen.history";
    case Screen::Branches:
        return "git.screen.branches";
    }
    return "git.screen";
}

} // namespace git_client::ui
