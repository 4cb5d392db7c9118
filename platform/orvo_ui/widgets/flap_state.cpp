/*
 * Decides whether the navigation flap is open from the stored choice, the layout and default_open,
 * and eases progress towards 0 or 1. update_layout should run before step, because until its first
 * call the layout is Unknown and Automatic reads as closed.
 */
#include "orvo_ui/widgets/flap_state.hpp"

#include <algorithm>
#include <cmath>

namespace orvo_ui::nav_split {
namespace {

constexpr double longest_step = 0.1; // seconds
constexpr double stiffness = 14;     // per second
constexpr double settle_distance = 0.001;

} // namespace

void FlapState::update_layout(bool narrow) {
    const FlapLayout now = narrow ? FlapLayout::Narrow : FlapLayout::Wide;
    if (layout == FlapLayout::Unknown) {
        layout = now;
        // The first layout sets the progress straight to its target, so nothing animates on the
        // first frame.
        progress = is_open() ? 1 : 0;
        return;
    }
    if (layout != now) {
        layout = now;
        open = FlapOpen::Automatic;
    }
}

bool FlapState::is_open() const {
    return open == FlapOpen::Open ||
           (open == FlapOpen::Automatic && layout == FlapLayout::Wide && default_open);
}

void FlapState::toggle() {
    open = is_open() ? FlapOpen::Closed : FlapOpen::Open;
}

void FlapState::step(double dt_seconds) {
    const double dt = std::clamp(dt_seconds, 0.0, longest_step);
    const double target = is_open() ? 1 : 0;
    // Each frame closes the share 1 − e^(−14·dt) of the remaining gap, whatever the frame rate:
    // about 21% at 60 fps, and at most about 75% for a capped 0.1 s step.
    progress += (1 - std::exp(-stiffness * dt)) * (target - progress);
    if (std::abs(target - progress) < settle_distance)
        progress = target;
}

bool FlapState::animating() const {
    return std::abs((is_open() ? 1 : 0) - progress) >= settle_distance;
}

double FlapState::reveal() const {
    return std::clamp(progress, 0.0, 1.0);
}

double FlapState::slide() const {
    const double rest = 1 - reveal();
    // Cubic ease-out: a reveal of 0.5 gives a slide of 0.875.
    return 1 - rest * rest * rest;
}

} // namespace orvo_ui::nav_split
