/*
 * Paints the bar above a diff and records its clickable parts in the pane memory. paint_file_bar
 * fills the bar and clears the recorded "Discard file" rectangle, then takes one of three paths.
 * It shows a hint when nothing is selected, the chosen-lines buttons with the title squeezed to
 * their left, or the counts, the optional discard button and the title as placed by
 * layout_file_bar. The labels and the title come from small formatting helpers that also work on
 * their own.
 */
#include "ui/diff/diff_file_bar.hpp"

#include "app/git_client_app.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/button.hpp"
#include "orvo_ui/widgets/surface.hpp"
#include "ui/diff/button_row.hpp"
#include "ui/diff/diff_layout.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <optional>
#include <vector>

namespace git_client::ui {
namespace {

constexpr double title_size = 13;
constexpr double counts_size = 12;
constexpr double text_left = 16;
constexpr double discard_label_size = 11.5;
constexpr uint8_t discard_label_weight = 1;
constexpr double discard_radius = 6;
// The buttons for chosen lines, and how far they sit from the bar's top and bottom.
constexpr ButtonFace line_button_face{discard_label_size, discard_label_weight, 22, discard_radius};
constexpr double line_button_inset = 6;

// The file's name is what tells changes apart: folders give way first.
void paint_title(const PaintContext& paint, const orvo_ui::Rect& bar, const std::string& title,
                 double width) {
    // Middle elision keeps the file name and drops folder parts first; a negative width is clamped
    // to zero.
    const std::string shown = paint.text.elide_path_middle(
        title, orvo_ui::TextStyle::plain(title_size), std::max(0.0, width));
    const double h = paint.text.measure(shown, title_size).height;
    paint.text.draw_text(paint.scene, shown, {bar.left() + text_left, centred_top(bar, h)},
                         title_size, paint.theme.text);
}

// While lines are chosen the bar offers what can be done with them, in place of the counts and
// "Discard file": answers the left edge of the buttons, or nothing when no lines are chosen.
std::optional<double> paint_line_buttons(const GitClientApp& app, const PaintContext& paint,
                                         const orvo_ui::Rect& bar, const ChangeEntry& entry,
                                         ChangesMemory& memory) {
    // Conflicted and type-changed files are handled only as a whole, so they never get line
    // buttons, even with lines chosen.
    const bool whole_file_only =
        entry.kind == ChangeKind::Conflicted || entry.kind == ChangeKind::TypeChanged;
    const size_t count = app.chosen_lines().size();
    if (count == 0 || whole_file_only)
        return std::nullopt;
    const bool staged = entry.area == ChangeArea::Staged;
    const bool armed = app.discard_lines_armed();
    std::vector<ButtonLook> looks{
        {move_lines_label(count, staged), HunkButtonKind::Toggle, orvo_ui::ButtonVariant::Primary}};
    // Discarding lines is offered only for unstaged changes while an OpenRepository is the mode;
    // staged lines can only be unstaged.
    if (!staged && app.in_mode<OpenRepository>())
        looks.push_back(
            {discard_lines_label(count, armed), HunkButtonKind::Discard,
             armed ? orvo_ui::ButtonVariant::Danger : orvo_ui::ButtonVariant::QuietDanger});
    const std::vector<orvo_ui::Rect> rects =
        paint_button_row(paint, bar.inset(0, line_button_inset), bar.right() - text_left, looks,
                         line_button_face, memory.pointer);
    // Each button's rectangle and kind go into the hit list, so a click can be matched to Toggle
    // or Discard.
    for (size_t i = 0; i < looks.size(); ++i)
        memory.line_buttons.push_back({rects[i], looks[i].kind});
    // The row is laid out right to left, so the last rectangle is the leftmost; `looks` always
    // holds the move button, so back() exists.
    return rects.back().left();
}

} // namespace

std::string file_bar_title(const ChangeEntry& entry, const FileDiff& diff) {
    // The diff's old path takes precedence over the entry's; when neither has one, the title is
    // the plain path.
    const auto& old_path = diff.old_path ? diff.old_path : entry.old_path;
    if (old_path)
        return fmt::format("{}  →  {}", *old_path, entry.path);
    return entry.path;
}

std::string move_lines_label(size_t count, bool staged) {
    // For example, 1 staged line gives "Unstage 1 line" and 3 unstaged lines give "Stage 3 lines".
    return fmt::format("{} {} line{}", staged ? "Unstage" : "Stage", count, count == 1 ? "" : "s");
}

std::string discard_lines_label(size_t count, bool armed) {
    // Armed, the label gains a question mark: "Discard 2 lines?".
    return fmt::format("Discard {} line{}{}", count, count == 1 ? "" : "s", armed ? "?" : "");
}

bool shows_discard_file(const GitClientApp& app, const ChangeEntry& entry) {
    return entry.area != ChangeArea::Staged && app.in_mode<OpenRepository>();
}

void paint_file_bar(const GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& bar,
                    const ChangeEntry* entry, const FileDiff* diff, ChangesMemory& memory) {
    const orvo_ui::Theme& theme = paint.theme;
    orvo_ui::surface::bar(paint.scene, theme, bar, theme.surface);
    // Cleared first, so a bar drawn without the button, or with the hint, leaves no earlier
    // rectangle to hit.
    memory.discard_file = {};
    if (!entry || !diff) {
        const double h = paint.text.measure("Ag", title_size).height;
        paint.text.draw_text(paint.scene, "Select a file to view its diff",
                             {bar.left() + text_left, centred_top(bar, h)}, title_size,
                             theme.secondary_text);
        return;
    }

    if (const std::optional<double> buttons_left =
            paint_line_buttons(app, paint, bar, *entry, memory)) {
        // The title gets the room between the text margin and the buttons, less one spacing; on
        // this path the counts and "Discard file" are not drawn.
        paint_title(paint, bar, file_bar_title(*entry, *diff),
                    *buttons_left - paint.theme.spacing - bar.left() - text_left);
        return;
    }

    const orvo_ui::TextStyle counts_style = orvo_ui::TextStyle::code(counts_size);
    const std::string counts = fmt::format("+{}  −{}", entry->additions, entry->deletions);
    const orvo_ui::TextSize counts_extent = paint.text.measure_styled(counts, counts_style);

    const bool discard = shows_discard_file(app, *entry);
    // The same armed flag picks both the label text and the Danger variant over QuietDanger.
    const bool armed = app.discard_file_armed();
    const std::string_view label = armed ? "Discard file?" : "Discard file";
    std::optional<double> label_width;
    // The label is measured only when the button shows; an empty width tells layout_file_bar to
    // leave room for the counts alone.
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

    // Drawn last, elided to the width the layout left after the counts and the button.
    paint_title(paint, bar, file_bar_title(*entry, *diff), layout.title_width);
}

} // namespace git_client::ui
