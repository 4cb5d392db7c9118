/*
 * Draws a right-aligned row of buttons. Each label is measured at the face's size and weight and
 * widened by its room, then placed from `right` leftwards by hunk_button_rects. A button is
 * painted hovered when the pointer lies inside its rectangle.
 */
#include "ui/diff/button_row.hpp"

#include "ui/diff/diff_layout.hpp"

namespace git_client::ui {

std::vector<orvo_ui::Rect> paint_button_row(const PaintContext& paint, const orvo_ui::Rect& row,
                                            double right, std::span<const ButtonLook> looks,
                                            const ButtonFace& face,
                                            std::optional<orvo_ui::Point> pointer) {
    std::vector<double> widths;
    for (const ButtonLook& look : looks)
        widths.push_back(
            paint.text.measure_weighted(look.label, face.text_size, face.weight).width + face.room);
    const std::vector<orvo_ui::Rect> rects =
        hunk_button_rects(row, right, widths, paint.theme.spacing);
    // The rectangles come back in the order of `looks`, so index i pairs a look with its place,
    // and callers record them by that same index.
    for (size_t i = 0; i < looks.size(); ++i) {
        const orvo_ui::Button button{looks[i].label,
                                     rects[i],
                                     looks[i].variant,
                                     face.text_size,
                                     face.weight,
                                     face.radius,
                                     pointer && rects[i].contains(*pointer),
                                     false};
        button.paint(paint.scene, paint.text, paint.theme);
    }
    return rects;
}

} // namespace git_client::ui
