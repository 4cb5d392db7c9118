// A row of buttons right-aligned in a diff row or bar: the hunk buttons of a header row and the
// file bar's buttons for chosen lines are drawn the same way.
#pragma once

#include "orvo_ui/widgets/button.hpp"
#include "ui/changes/changes_memory.hpp"
#include "ui/frame/paint_context.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace git_client::ui {

struct ButtonLook {
    std::string label;
    HunkButtonKind kind = HunkButtonKind::Toggle;
    orvo_ui::ButtonVariant variant = orvo_ui::ButtonVariant::Secondary;
};

// The label's size and weight, the width a button adds to its label, and its corners.
struct ButtonFace {
    double text_size = 11;
    uint8_t weight = 1;
    double room = 20;
    double radius = 5;
};

// Paints `looks` from right to left, the first ending at `right`; answers their rectangles in
// the same order. A button under `pointer` is drawn hovered.
std::vector<orvo_ui::Rect> paint_button_row(const PaintContext& paint, const orvo_ui::Rect& row,
                                            double right, std::span<const ButtonLook> looks,
                                            const ButtonFace& face,
                                            std::optional<orvo_ui::Point> pointer);

} // namespace git_client::ui
