// Internal to orvo_ui: the on-screen window around an application, and its event loop.
#pragma once

#include "orvo_ui/base/geometry.hpp"

namespace orvo_ui {
class Application;
class PersistedDocument;
class TextRenderer;
struct Theme;
struct WindowSetup;
} // namespace orvo_ui

namespace orvo_ui::detail {

// Shows the window and runs the event loop until it closes; answers the loop's exit status.
// Qt must already run on a screen platform.
int run_window(Application& application, const WindowSetup& setup, Size size, const Theme& theme,
               PersistedDocument& document, TextRenderer& text);

// The theme that matches the desktop's palette (dark when its window colour is dark).
[[nodiscard]] Theme desktop_theme();

} // namespace orvo_ui::detail
