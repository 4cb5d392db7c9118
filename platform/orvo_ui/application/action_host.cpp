/*
 * Issues lifecycle handles for the whole process from one atomic counter, so concurrent callers
 * never receive the same number.
 */
#include "orvo_ui/application/action_host.hpp"

#include <atomic>
#include <cstdint>

namespace orvo_ui {

orvo_actions::LifecycleHandle next_lifecycle_handle() {
    static std::atomic<std::uint64_t> counter = 0;
    std::uint64_t number = ++counter;
    orvo_actions::LifecycleHandle handle{};
    // Writes the counter's bytes least significant first into a zeroed handle, e.g. 258 gives
    // 0x02, 0x01, then zeros.
    for (size_t i = 0; i < sizeof number; ++i) {
        handle[i] = static_cast<std::uint8_t>(number & 0xFF);
        number >>= 8;
    }
    return handle;
}

} // namespace orvo_ui
