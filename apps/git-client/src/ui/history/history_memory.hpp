// What the History list and the commit detail remember between frames for hit testing.
#pragma once

#include "orvo_ui/base/geometry.hpp"

#include <vector>

namespace git_client::ui {

struct HistoryMemory {
    // Where the commit list was drawn in the last frame; empty while it was hidden.
    orvo_ui::Rect list;
    // One rectangle per commit in list order, rows scrolled out of view included.
    std::vector<orvo_ui::Rect> rows;
    // Row height plus the gap below it, for the wheel clamp; 0 before the first frame.
    double row_pitch = 0;
};

} // namespace git_client::ui
