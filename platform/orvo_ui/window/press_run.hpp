// Which presses belong to one quick run (a double or triple click): judged by the times the
// windowing system stamped on the presses, not by when the application got to them, so that
// presses queued behind a slow operation keep the pace at which the user made them.
#pragma once

#include "orvo_ui/base/geometry.hpp"

#include <cstdint>

namespace orvo_ui::detail {

struct PressStamp {
    // Milliseconds on the windowing system's clock, which wraps around.
    uint64_t time = 0;
    Point position;
    int button = 0;
};

class PressRun {
  public:
    // Presses further apart than this are not one run.
    static constexpr double distance = 4;

    explicit PressRun(uint64_t interval_ms) : interval_(interval_ms) {}

    // Records a press; whether it follows the previous one closely enough to be part of its run.
    bool follows(const PressStamp& press);
    // 1, 2, 3 and round again along a run (triple clicks select a line in text), 1 after a pause.
    [[nodiscard]] int click_count() const { return click_count_; }

  private:
    uint64_t interval_;
    PressStamp last_;
    bool any_ = false;
    int click_count_ = 0;
};

} // namespace orvo_ui::detail
