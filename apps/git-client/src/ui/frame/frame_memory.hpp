// What the window frame remembers between frames: the hit rectangles of its own controls, the
// header height the pointer handler needs, the pointer and hover state, the status text shown
// last, and the memories of the three screens' panes.
#pragma once

#include "app/navigation_state.hpp"
#include "orvo_ui/base/geometry.hpp"
#include "ui/changes/changes_memory.hpp"
#include "ui/frame/press_memory.hpp"
#include "ui/history/history_memory.hpp"
#include "ui/references/refs_memory.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace git_client {

namespace ui {
// The first entry of a hit list of the last frame whose rectangle contains the point.
template <typename Hits> [[nodiscard]] auto first_hit(const Hits& hits, orvo_ui::Point at) {
    return std::ranges::find_if(hits, [&](const auto& hit) { return hit.rect.contains(at); });
}
} // namespace ui

// A screen tab as drawn: which screen it shows and where it was.
struct TabHit {
    Screen screen = Screen::Changes;
    orvo_ui::Rect rect;

    bool operator==(const TabHit&) const = default;
};

// The frame's own controls, for the hovered element index.
enum class FrameControl : uint8_t {
    NavigationToggle = 0,
    ChangesTab = 1,
    HistoryTab = 2,
    BranchesTab = 3,
    LayoutSwitch = 4,
    SyntaxToggle = 5,
    OpenButton = 6,
    None = 255,
};

[[nodiscard]] constexpr FrameControl tab_control(Screen screen) {
    return static_cast<FrameControl>(static_cast<uint8_t>(FrameControl::ChangesTab) +
                                     static_cast<uint8_t>(screen));
}

struct FrameMemory {
    // Written by every frame with a header; 0 in the empty state.
    double header_height = 0;

    // Rebuilt every frame; a control that is not drawn keeps an empty rectangle.
    std::vector<TabHit> tabs;
    orvo_ui::Rect navigation_toggle;
    orvo_ui::Rect layout_switch;
    orvo_ui::Rect syntax_toggle;
    orvo_ui::Rect open_button;
    orvo_ui::Rect title_block;
    orvo_ui::Rect status_line;
    // The content's main area: the diff, the commit detail or Branches & Remotes.
    orvo_ui::Rect content_main;

    // The status line as displayed last (also the label of the "git.status" node).
    std::string status_text;

    // A shortcut key that put the caret into a text input: its auto-repeat while it is held
    // must not type into that input.
    std::optional<char32_t> focusing_key;

    FrameControl hovered = FrameControl::None;
    orvo_ui::Point pointer;
    ui::PressMemory press;

    ui::ChangesMemory changes;
    ui::HistoryMemory history;
    ui::RefsMemory refs;
};

} // namespace git_client
