// State of the navigation flap: a side pane that is docked in wide layouts and slides over the
// content in narrow ones, with its open/closed choice and its animation.
#pragma once

#include <cstdint>

namespace orvo_ui::nav_split {

// The numeric values are stable codes that callers may store or pass through.
enum class FlapOpen : uint8_t { Closed = 0, Open = 1, Automatic = 2 };
enum class FlapLayout : uint8_t { Wide = 0, Narrow = 1, Unknown = 2 };

struct FlapState {
    // Animated reveal progress: 0 hidden, 1 shown.
    double progress = 0;
    FlapOpen open = FlapOpen::Automatic;
    // Layout of the last update; Unknown before the first one.
    FlapLayout layout = FlapLayout::Unknown;
    // Whether Automatic shows the flap in wide layouts.
    bool default_open = true;

    // Records the layout of a frame. The first call places the flap at once (no animation);
    // each change between wide and narrow hands the choice back to Automatic.
    void update_layout(bool narrow);

    // Open when chosen so, or when Automatic in a wide layout with default_open set; in narrow
    // layouts Automatic therefore means closed.
    [[nodiscard]] bool is_open() const;

    // Closes an open flap and opens a closed one (the navigation toggle).
    void toggle();

    // Moves the progress towards the target for a frame that came dt seconds after the last.
    // dt is capped at 0.1 s, so a stalled frame does not make the flap jump; within 0.001 of the
    // target the progress snaps to it.
    void step(double dt_seconds);

    // True while the progress has not reached the target.
    [[nodiscard]] bool animating() const;

    // Visible fraction of the flap, from 0 to 1 (widths of docked panes, scrim opacity).
    [[nodiscard]] double reveal() const;
    // Position of the sliding overlay, from 0 (off screen) to 1 (in place); eases out so the
    // overlay arrives ahead of the scrim.
    [[nodiscard]] double slide() const;
};

} // namespace orvo_ui::nav_split
