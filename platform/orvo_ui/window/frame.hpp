// Internal to orvo_ui: one frame of an application, the same for the window and headless
// rendering.
#pragma once

#include "orvo_ui/base/geometry.hpp"
#include "orvo_ui/base/scene.hpp"

namespace orvo_ui {
class Application;
class PersistedDocument;
class TextRenderer;
struct Theme;
} // namespace orvo_ui

namespace orvo_ui::detail {

// update (then saves the document when it changed) → layout over the whole size → draw.
[[nodiscard]] Scene build_frame(Application& application, PersistedDocument& document, Size size,
                                TextRenderer& text, const Theme& theme);

} // namespace orvo_ui::detail
