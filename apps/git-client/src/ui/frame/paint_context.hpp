// What every drawing function of the window receives for one frame.
#pragma once

#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/widgets/theme.hpp"

namespace git_client::ui {

struct PaintContext {
    orvo_ui::Scene& scene;
    orvo_ui::TextRenderer& text;
    const orvo_ui::Theme& theme;
};

// The top of something `height` high centred in `rect`.
[[nodiscard]] inline double centred_top(const orvo_ui::Rect& rect, double height) {
    return rect.top() + (rect.h - height) / 2;
}

} // namespace git_client::ui
