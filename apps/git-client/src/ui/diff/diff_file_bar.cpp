#include "ui/diff/diff_file_bar.hpp"

#include "app/git_client_app.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/button.hpp"
#include "orvo_ui/widgets/surface.hpp"
#include "ui/diff/diff_layout.hpp"

#include <fmt/format.h>

namespace git_client::ui {
namespace {

constexpr double title_size = 13;
constexpr double counts_size = 12;
constexpr double text_left = 16;
constexpr double discard_label_size = 11.5;
constexpr uint8_t discard_label_weight = 1;
constexpr double discard_radius = 6;

} // namespace

std::string file_bar_title(const ChangeEntry& entry, const FileDiff& diff) {
    const auto& old_path = diff.old_path ? diff.old_path : entry.old_path;
    if (old_path)
        return fmt::format("{}  →  {}", *old_path, entry.path);
    return entry.path;
}

bool shows_discard_file(const GitClientApp& app, const ChangeEntry& entry) {
    return entry.area != ChangeArea::Staged && app.in_mode<OpenRepository>();
}

void paint_file_bar(const GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& bar,
                    const ChangeEntry* entry, const FileDiff* diff, ChangesMemory& memory) {
    const orvo_ui::Theme& theme = paint.theme;
    orvo_ui::surface::bar(paint.scene, theme, bar, theme.surface);
    memory.discard_file = {};
    if (!entry || !diff) {
        const double h = paint.text.measure("Ag", title_size).height;
        paint.text.draw_text(paint.scene, "Select a file to view its diff",
                             {bar.left() + text_left, centred_top(bar, h)}, title_size,
                             theme.secondary_text);
        return;
    }

    const orvo_ui::TextStyle counts_style = orvo_ui::TextStyle::code(counts_size);
    const std::string counts = fmt::format("+{}  −{}", entry->additions, entry->deletions);
    const orvo_ui::TextSize counts_extent = paint.text.measure_styled(counts, counts_style);

    const bool discard = shows_discard_file(app, *entry);
    const bool armed = app.discard_file_armed();
    const std::string_view label = armed ? "Discard file?" : "Discard file";
    std::optional<double> label_width;
    if (discard)
        label_width =
            paint.text.measure_weighted(label, discard_label_size, discard_label_weight).width;
    const FileBarLayout layout = layout_file_bar(bar, counts_extent.width, label_width);

    paint.text.draw_text_styled(paint.scene, counts,
                                {layout.counts_left, centred_top(bar, counts_extent.height)},
                                counts_style, theme.secondary_text);
    if (discard) {
        const orvo_ui::Button button{label,
                                     layout.discard,
                                     armed ? orvo_ui::ButtonVariant::Danger
                                           : orvo_ui::ButtonVariant::QuietDanger,
                                     discard_label_size,
                                     discard_label_weight,
                                     discard_radius,
                                     memory.pointer && layout.discard.contains(*memory.pointer),
                                     false};
        button.paint(paint.scene, paint.text, theme);
        memory.discard_file = layout.discard;
    }

    // The file's name is what tells changes apart: folders give way first.
    const std::string title = paint.text.elide_path_middle(
        file_bar_title(*entry, *diff), orvo_ui::TextStyle::plain(title_size), layout.title_width);
    const double h = paint.text.measure(title, title_size).height;
    paint.text.draw_text(paint.scene, title, {bar.left() + text_left, centred_top(bar, h)},
                         title_size, theme.text);
}

} // namespace git_client::ui
