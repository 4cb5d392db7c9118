/*
 * Paints the Branches & Remotes top bar and records which of its parts a press can hit. The entry
 * point first measures the three remote labels in the button style, so the layout can size their
 * buttons. It then paints the bar surface, the head and tracking lines, the branch controls and
 * the remote buttons, in that order. Of these, only the remote buttons are appended to
 * memory.hits. Each one's hovered flag compares memory.hovered with the index its hit is about to
 * take, so hover matches a button only while hits keep the same order from frame to frame. The
 * Branch button is no hit; its rectangle goes to memory.branch_button instead.
 */
#include "ui/references/refs_top_bar.hpp"

#include "core/text.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/button.hpp"
#include "orvo_ui/widgets/surface.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "ui/references/refs_layout.hpp"
#include "ui/references/refs_texts.hpp"

namespace git_client::ui {
namespace {

constexpr orvo_ui::TextStyle head_style = orvo_ui::TextStyle::plain(14);
constexpr orvo_ui::TextStyle tracking_style = orvo_ui::TextStyle::plain(11.5);
constexpr orvo_ui::TextStyle button_style = orvo_ui::TextStyle::weighted(12, 1);
constexpr double button_radius = 6;

void paint_head(const PaintContext& paint, const RefsTopBarLayout& layout,
                const RepoSnapshot& snapshot) {
    paint.text.draw_text_styled(
        paint.scene, paint.text.elide_to_width_style(snapshot.head, head_style, layout.label_width),
        layout.head_label, head_style, paint.theme.text);
    paint.text.draw_text_styled(paint.scene,
                                paint.text.elide_to_width_style(tracking_line(snapshot.branches),
                                                                tracking_style, layout.label_width),
                                layout.tracking_line, tracking_style, paint.theme.secondary_text);
}

void paint_remote_buttons(const PaintContext& paint, const RefsTopBarLayout& layout,
                          RefsMemory& memory) {
    for (size_t i = 0; i < remote_button_labels.size(); ++i) {
        // The hit's index is the list's size before the push below, which is what hovered is
        // compared against.
        const size_t hit = memory.hits.size();
        const orvo_ui::Button button{
            .label = remote_button_labels[i],
            .rect = layout.remote_buttons[i],
            .variant = i + 1 == remote_button_labels.size() ? orvo_ui::ButtonVariant::Primary
                                                            : orvo_ui::ButtonVariant::Secondary,
            .text_size = button_style.size,
            .weight = button_style.weight,
            .radius = button_radius,
            .hovered = memory.hovered == hit,
        };
        button.paint(paint.scene, paint.text, paint.theme);
        memory.hits.push_back({RefsHitKind::RemoteButton, {}, i, layout.remote_buttons[i]});
    }
}

void paint_branch_controls(const PaintContext& paint, const RefsTopBarLayout& layout,
                           orvo_ui::TextInput& branch_input, RefsMemory& memory) {
    // The layout is applied before the empty check, so a left-out input still receives its empty
    // rectangle.
    branch_input.apply_layout_external(layout.branch_input);
    memory.branch_button = layout.branch_button;
    if (layout.branch_input.empty())
        return;
    branch_input.draw(paint.scene, paint.text, paint.theme);
    const orvo_ui::Button button{
        .label = "Branch",
        .rect = layout.branch_button,
        .variant = orvo_ui::ButtonVariant::Primary,
        .text_size = button_style.size,
        .weight = button_style.weight,
        .radius = button_radius,
        .disabled = trim(branch_input.text()).empty(),
    };
    button.paint(paint.scene, paint.text, paint.theme);
}

} // namespace

void paint_refs_top_bar(const PaintContext& paint, const orvo_ui::Rect& area,
                        const RepoSnapshot& snapshot, bool branch_controls,
                        orvo_ui::TextInput& branch_input, RefsMemory& memory) {
    // Widths are measured in the same style the buttons paint with, so each remote button fits its
    // label.
    std::array<double, 3> label_widths{};
    for (size_t i = 0; i < label_widths.size(); ++i)
        label_widths[i] = paint.text.measure_styled(remote_button_labels[i], button_style).width;
    const RefsTopBarLayout layout = refs_top_bar_layout(area, label_widths, branch_controls);

    orvo_ui::surface::bar(paint.scene, paint.theme, layout.bar, paint.theme.surface);
    paint_head(paint, layout, snapshot);
    paint_branch_controls(paint, layout, branch_input, memory);
    paint_remote_buttons(paint, layout, memory);
}

} // namespace git_client::ui
