#include "orvo_ui/window/press_run.hpp"

#include <cmath>

namespace orvo_ui::detail {

bool PressRun::follows(const PressStamp& press) {
    // A stamp earlier than the last one (the clock wrapped, or a device of another clock) starts
    // a new run rather than joining one by accident.
    const bool follows = any_ && press.button == last_.button && press.time >= last_.time &&
                         press.time - last_.time < interval_ &&
                         std::hypot(press.position.x - last_.position.x,
                                    press.position.y - last_.position.y) <= distance;
    click_count_ = follows ? click_count_ % 3 + 1 : 1;
    last_ = press;
    any_ = true;
    return follows;
}

} // namespace orvo_ui::detail
