// The changes pane as the frame calls it: the three sections of changed files in a scrolled,
// clipped list, and the commit box below them. Only rows in view are drawn and recorded.
#include "app/git_client_app.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/scroll_bar.hpp"
#include "orvo_ui/widgets/surface.hpp"
#include "ui/changes/changes_layout.hpp"
#include "ui/changes/commit_box.hpp"
#include "ui/frame/change_kind_colour.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/panes.hpp"

#include <fmt/format.h>

namespace git_client::ui {
namespace {

using orvo_ui::Rect;
using orvo_ui::TextStyle;

// Pixel offsets from a row's or header's left edge and gaps between neighbouring texts. The lift
// factors go to theme.lift for the selected row and count chip (0.72) and for a hovered row button
// (0.45).
constexpr double text_left = 14;       // section titles and status letters
constexpr double name_left = 32;       // file names
constexpr double empty_note_left = 20; // "— nothing here —"
constexpr double row_item_gap = 8;     // between a row's name, counts and button
constexpr double directory_gap = 6;    // between a file name and its directory
constexpr double chip_gap = 6;         // between a section title and its count chip
constexpr double chip_text_room = 14;  // around the count in its chip
constexpr double header_button_margin = 14;
constexpr double selection_bar_width = 3;
constexpr double selection_lift = 0.72;
constexpr double hovered_button_lift = 0.45;

// Holds only references, so it lives no longer than one draw_changes_pane call. list is the
// clipped scroll region, and every hit rectangle recorded from it is cut to it.
struct PaneContext {
    GitClientApp& app;
    const PaintContext& paint;
    const PaneMetrics& m;
    const Rect& list;
    ChangesMemory& memory;
};

// Draws one line of text vertically centred in `rect`, starting at `x`.
void draw_centred(const PaintContext& paint, std::string_view text, double x, const Rect& rect,
                  const TextStyle& style, orvo_ui::Color colour) {
    const double h = paint.text.measure_styled(text, style).height;
    // Centres the text's own measured height, not a line height, so that texts of different styles
    // share the row's middle.
    paint.text.draw_text_styled(paint.scene, text, {x, centred_top(rect, h)}, style, colour);
}

std::string_view file_name(std::string_view path) {
    // With no slash the whole path is the name: "src/a.cpp" gives "a.cpp" and "a.cpp" stays as it
    // is.
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view parent_directory(std::string_view path) {
    const size_t slash = path.rfind('/');
    // "src/ui/a.cpp" gives "src/ui". A top-level file gives an empty view, which paint_row_texts
    // takes as no directory.
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

// Works from the right edge inward: first the bulk action label (only when the section has
// entries), then the chip's width, and then the title gets whatever room is left.
void paint_section_header(const PaneContext& c, const SectionLayout& section,
                          std::string_view title) {
    const PaintContext& paint = c.paint;
    const orvo_ui::Theme& theme = paint.theme;
    const Rect& header = section.header;
    double right = header.right() - header_button_margin;
    // An empty section draws no bulk action and records no hit for it.
    if (section.count > 0) {
        const bool staged = section.area == ChangeArea::Staged;
        const std::string_view label = staged ? "Unstage all" : "Stage all";
        const TextStyle style = TextStyle::plain(11);
        const double width = paint.text.measure_styled(label, style).width;
        right -= width;
        draw_centred(paint, label, right, header, style, theme.accent);
        // The hit reaches half an item gap past the label on each side. It is clipped to the list,
        // so a header scrolled partly out of view is only pressable where it shows.
        const Rect hit = Rect::from_edges(right - row_item_gap / 2, header.top(),
                                          right + width + row_item_gap / 2, header.bottom());
        // Index 0 because the action covers the whole area rather than one row.
        c.memory.pane_hits.push_back({staged ? PaneHitKind::UnstageAll : PaneHitKind::StageAll,
                                      section.area, 0, hit.intersected(c.list)});
        right -= row_item_gap;
    }

    const std::string count = std::to_string(section.count);
    const TextStyle chip_style = TextStyle::plain(10);
    const orvo_ui::TextSize count_size = paint.text.measure_styled(count, chip_style);
    // The chip is never narrower than it is tall, so a short count gives a circle. A count 6 wide
    // gives 6 + 14 = 20, which is raised to the chip height of 22.
    const double chip_width = std::max(count_size.width + chip_text_room, c.m.chip_height);

    const TextStyle title_style = TextStyle::weighted(12, 2);
    const double title_left = header.left() + text_left;
    const std::string shown = paint.text.elide_to_width_style(
        title, title_style, std::max(right - chip_width - chip_gap - title_left, 0.0));
    draw_centred(paint, shown, title_left, header, title_style, theme.secondary_text);

    // The chip follows the width of the title as drawn, so an elided title pulls the chip left
    // with it.
    const double chip_left =
        title_left + paint.text.measure_styled(shown, title_style).width + chip_gap;
    const Rect chip{chip_left, centred_top(header, c.m.chip_height), chip_width, c.m.chip_height};
    paint.scene.fill_round(chip, chip.h / 2, theme.lift(selection_lift));
    draw_centred(paint, count, chip.x + (chip.w - count_size.width) / 2, chip, chip_style,
                 theme.text);
}

// The name, directory and line counts of a row, left of its button.
void paint_row_texts(const PaintContext& paint, const ChangeEntry& entry, const Rect& row,
                     double button_left) {
    const orvo_ui::Theme& theme = paint.theme;
    // Space is handed out from the button leftward. The counts take theirs first, the name is
    // elided to what remains, and the directory only gets the gap between the name and the counts.
    double text_right = button_left - row_item_gap;
    // Drawn when either count is non-zero, showing both: 3 additions and no deletions reads "+3
    // -0".
    if (entry.additions != 0 || entry.deletions != 0) {
        const TextStyle style = TextStyle::code(11);
        const std::string counts = fmt::format("+{} -{}", entry.additions, entry.deletions);
        text_right -= paint.text.measure_styled(counts, style).width;
        draw_centred(paint, counts, text_right, row, style, theme.secondary_text);
        text_right -= row_item_gap;
    }

    const TextStyle name_style = TextStyle::weighted(12.5, 1);
    const double name_x = row.left() + name_left;
    const std::string name = paint.text.elide_to_width_style(file_name(entry.path), name_style,
                                                             std::max(text_right - name_x, 0.0));
    draw_centred(paint, name, name_x, row, name_style, theme.text);

    const std::string_view directory = parent_directory(entry.path);
    const double directory_x =
        name_x + paint.text.measure_styled(name, name_style).width + directory_gap;
    // The directory is skipped when the path has no folder or when less than theme.min_text_width
    // of room is left, so no tiny stub is drawn.
    if (directory.empty() || text_right - directory_x < theme.min_text_width)
        return;
    // The nearest folder says most about where the file sits, so the middle gives way.
    const TextStyle directory_style = TextStyle::plain(11);
    draw_centred(paint,
                 paint.text.elide_path_middle(directory, directory_style, text_right - directory_x),
                 directory_x, row, directory_style, theme.secondary_text);
}

// Draws, in order: the selection fill and left accent bar (only for the selected change), the
// status badge, the texts and then the stage button. Both hits are recorded, each cut to the list.
void paint_row(const PaneContext& c, const ChangeEntry& entry, size_t index, const Rect& row) {
    const PaintContext& paint = c.paint;
    const orvo_ui::Theme& theme = paint.theme;
    const ChangeSelection& selection = c.app.selected_change();
    if (selection.area == entry.area && selection.index == index) {
        paint.scene.fill_rect(row, theme.lift(selection_lift));
        paint.scene.fill_rect({row.x, row.y, selection_bar_width, row.h}, theme.accent);
    }
    draw_centred(paint, badge(entry.kind), row.left() + text_left, row, TextStyle::code(12),
                 change_kind_colour(theme, entry.kind));

    const Rect button = row_button_rect(row, c.m, theme.small_padding);
    paint_row_texts(paint, entry, row, button.left());

    // Hover uses the pointer position held in memory.
    const bool hovered = c.memory.pointer && button.contains(*c.memory.pointer);
    const bool staged = entry.area == ChangeArea::Staged;
    // Armed to stage a file that still has conflict markers: it looks as an armed discard does.
    const bool armed = !staged && c.app.stage_conflicted_armed(entry.path);
    const orvo_ui::Color raised =
        hovered ? theme.lift(theme.raised, hovered_button_lift) : theme.raised;
    orvo_ui::surface::card(paint.scene, theme, button, 4, armed ? theme.danger : raised);
    // A staged row offers a minus, to unstage; the other areas offer a plus, to stage.
    const std::string_view sign = staged ? "−" : "+";
    const TextStyle sign_style = TextStyle::code(14);
    const double sign_width = paint.text.measure_styled(sign, sign_style).width;
    draw_centred(paint, sign, button.x + (button.w - sign_width) / 2, button, sign_style,
                 armed    ? orvo_ui::white
                 : staged ? theme.deleted
                          : theme.added);

    // The button is pushed before its row, so a press inside the button resolves to the one-file
    // action rather than to selecting the row.
    c.memory.pane_hits.push_back(
        {PaneHitKind::RowButton, entry.area, index, button.intersected(c.list)});
    c.memory.pane_hits.push_back({PaneHitKind::Row, entry.area, index, row.intersected(c.list)});
}

// The header is painted only when it overlaps the list. An empty section shows a note in its first
// row's place. Otherwise only the rows that visible_rows reports are painted and recorded, so the
// work per frame follows the view's height and not the list's length.
void paint_section(const PaneContext& c, const SectionLayout& section, std::string_view title) {
    if (section.header.intersects(c.list))
        paint_section_header(c, section, title);
    if (section.count == 0) {
        const Rect note = row_rect(section, 0, c.list, c.m);
        if (note.intersects(c.list))
            draw_centred(c.paint, "— nothing here —", note.left() + empty_note_left, note,
                         TextStyle::plain(12), c.paint.theme.secondary_text);
        return;
    }
    // Rows are indexed straight into this list. The range comes from the same snapshot's counts,
    // which layout_sections used.
    const std::vector<ChangeEntry>& entries = c.app.snapshot().list(section.area);
    const RowRange rows = visible_rows(section, c.list, c.m);
    for (size_t i = rows.first; i < rows.last; ++i)
        paint_row(c, entries[i], i, row_rect(section, i, c.list, c.m));
}

} // namespace

// Steps run in this order: clear the hits, measure, lay out, clamp the scroll, paint the sections
// inside the clip, paint the commit box and draw the edge line. Hits are cleared first because the
// rows and then the commit box rebuild the whole list each frame.
void draw_changes_pane(GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& pane) {
    ChangesMemory& memory = app.frame().changes;
    memory.pane_hits.clear();
    memory.pane_metrics = measure_pane(paint.text, paint.theme);
    const PaneMetrics& m = memory.pane_metrics;

    paint.scene.fill_rect(pane, paint.theme.surface);
    const double description =
        app.description_input().wanted_height(paint.text, pane.w - 2 * m.padding);
    const PaneLayout layout = layout_pane(pane, m, paint.theme.small_gap, description);
    memory.list = layout.list;
    const std::array<size_t, 3> counts = section_counts(app.snapshot());
    // A reload or a taller window can leave the offset past the end of a shorter list.
    const double content = sections_height(counts, m);
    double& scroll = app.scroll().changes;
    // Clamped before layout_sections, so that rows are placed from an offset the content can
    // reach.
    scroll = orvo_ui::scrolling::clamp(scroll, content, layout.list.h);
    const auto sections = layout_sections(layout.list, scroll, counts, m);
    // Paired with the sections by index.
    constexpr std::string_view titles[] = {"Staged Changes", "Unstaged Changes", "Untracked Files"};
    const PaneContext context{app, paint, m, layout.list, memory};
    // The clip cuts rows at the list's edges. The scroll bar is drawn while the clip is still in
    // place.
    paint.scene.push_clip(layout.list);
    for (size_t i = 0; i < sections.size(); ++i)
        paint_section(context, sections[i], titles[i]);
    orvo_ui::scrolling::paint_bar(paint.scene, paint.theme, layout.list, scroll, content,
                                  layout.list.h);
    paint.scene.pop_clip();

    // Drawn after the clip is popped, since the box lies outside the list.
    paint_commit_box(app, paint, layout, memory);
    // Last, so that a selected row's fill does not cover it.
    paint.scene.stroke_line({pane.right() - 0.5, pane.top()}, {pane.right() - 0.5, pane.bottom()},
                            1, orvo_ui::surface::edge_on(paint.theme, paint.theme.surface));
}

} // namespace git_client::ui
