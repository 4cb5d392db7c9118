// Internal to orvo_ui: paints a recorded scene with a QPainter (window or image alike).
#pragma once

class QPainter;

namespace orvo_ui {
class Scene;
}

namespace orvo_ui::detail {

// Paints every command in order. The painter's device decides the resolution of text; its
// device pixel ratio is honoured by Qt, so the scene stays in logical pixels.
void paint_scene(const Scene& scene, QPainter& painter);

} // namespace orvo_ui::detail
