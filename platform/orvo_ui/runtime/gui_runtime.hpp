// Internal to orvo_ui: the process's one Qt application object, created on first need.
#pragma once

#include <cstdint>

namespace orvo_ui::detail {

enum class Display : uint8_t {
    Headless, // the offscreen platform: no display needed, nothing is shown
    Screen,   // the platform of the session (X11 or Wayland)
};

// True when a normal window could be shown: a display server is named in the environment, or
// QT_QPA_PLATFORM names a platform that needs none.
[[nodiscard]] bool display_available();

// Makes sure the Qt application object exists. The first call decides the platform; later calls
// reuse whatever exists. The object lives until the process ends.
void ensure_gui(Display display);

} // namespace orvo_ui::detail
