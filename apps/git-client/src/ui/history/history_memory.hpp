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
    // Row height plus the gap below it, and the row alone, for the wheel clamp and for keeping
    // the selected row in view; 0 before the first frame of the History screen.
    double row_pitch = 0;
    double row_height = 0;
    // The commit detail's full height as last drawn, for its wheel clamp.
    double detail_content = 0;
};

} // namespace git_client::ui
