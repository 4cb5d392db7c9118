#include "ui/changes/commit_box.hpp"

#include "app/git_client_app.hpp"
#include "core/text.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/avatar.hpp"
#include "orvo_ui/widgets/button.hpp"
#include "orvo_ui/widgets/surface.hpp"
#include "ui/changes/commit_box_siphash.hpp"

#include <fmt/format.h>

namespace git_client::ui {
namespace {

constexpr double small_text_size = 11.5;
constexpr double button_text_size = 12;
constexpr uint8_t button_text_weight = 2;
constexpr double button_radius = 6;

// Draws a line of small secondary text centred vertically in `rect`, elided to its width.
void paint_small_line(const PaintContext& paint, std::string_view text, const orvo_ui::Rect& rect) {
    const std::string shown = paint.text.elide_to_width(text, small_text_size, rect.w);
    const double h = paint.text.measure(shown, small_text_size).height;
    paint.text.draw_text(paint.scene, shown, {rect.x, rect.y + (rect.h - h) / 2}, small_text_size,
                         paint.theme.secondary_text);
}

} // namespace

std::string commit_button_label(size_t staged) {
    if (staged == 0)
        return "Commit";
    return fmt::format("Commit {} file{}", staged, staged == 1 ? "" : "s");
}

bool commit_enabled(size_t staged, std::string_view message) {
    return staged > 0 && !trim(message).empty();
}

std::string identity_text(std::string_view name, std::string_view email) {
    if (name.empty())
        return "Set git identity";
    return fmt::format("{} <{}>", name, email);
}

void paint_commit_box(GitClientApp& app, const PaintContext& paint, const PaneLayout& layout,
                      ChangesMemory& memory) {
    const orvo_ui::Theme& theme = paint.theme;
    const RepoSnapshot& snapshot = app.snapshot();
    const orvo_ui::Rect& box = layout.box;
    paint.scene.fill_rect(box, theme.background);
    paint.scene.stroke_line({box.left(), box.top() + 0.5}, {box.right(), box.top() + 0.5}, 1,
                            orvo_ui::surface::edge_on(theme, theme.background));

    const orvo_ui::Avatar avatar{orvo_ui::Avatar::initials_for_name(snapshot.user_name),
                                 theme.categorical(categorical_index(snapshot.user_email))};
    avatar.draw_at(paint.scene, paint.text, layout.avatar);
    paint_small_line(paint, identity_text(snapshot.user_name, snapshot.user_email),
                     layout.identity_text);

    orvo_ui::TextInput& input = app.commit_input();
    input.apply_layout_external(layout.input);
    input.draw(paint.scene, paint.text, theme);
    memory.commit_input = layout.input;

    const size_t staged = snapshot.staged.size();
    const std::string label = commit_button_label(staged);
    const bool enabled = commit_enabled(staged, input.text());
    const double label_width =
        paint.text.measure_weighted(label, button_text_size, button_text_weight).width;
    const orvo_ui::Rect button_rect =
        commit_button_rect(layout.button_row, label_width, memory.pane_metrics.padding);
    const orvo_ui::Rect branch_line =
        orvo_ui::Rect::from_edges(layout.button_row.left(), layout.button_row.top(),
                                  button_rect.left() - theme.small_gap, layout.button_row.bottom());
    paint_small_line(paint, fmt::format("on {}", snapshot.head), branch_line);

    const orvo_ui::Button button{label,
                                 button_rect,
                                 orvo_ui::ButtonVariant::Primary,
                                 button_text_size,
                                 button_text_weight,
                                 button_radius,
                                 memory.pointer && button_rect.contains(*memory.pointer),
                                 !enabled};
    button.paint(paint.scene, paint.text, theme);
    if (enabled)
        memory.pane_hits.push_back({PaneHitKind::Commit, ChangeArea::Staged, 0, button_rect});
    memory.pane_hits.push_back({PaneHitKind::CommitInput, ChangeArea::Staged, 0, layout.input});
}

} // namespace git_client::ui
