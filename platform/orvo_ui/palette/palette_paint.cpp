/*
 * Draws the palette from a PaletteView. paint_palette lays a scrim over the bounds and a card for
 * the panel, then hands the session's step to one Painter method. Painter only reads the session,
 * the layout and the wrapped notice lines; every position comes from the layout. Text goes through
 * line, which elides to the rectangle's width and centres vertically. A row holds the action label
 * on the left, the resource title right-aligned and cut at its start, and an optional shortcut key
 * cap at the far right. The list step also draws a scroll bar from the list's counts. The running
 * step shows the newest progress lines that fit.
 */
#include "orvo_ui/palette/palette_paint.hpp"

#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/widgets/button.hpp"
#include "orvo_ui/widgets/scroll_bar.hpp"
#include "orvo_ui/widgets/surface.hpp"
#include "orvo_ui/widgets/text_input.hpp"
#include "orvo_ui/widgets/theme.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace orvo_ui {
namespace {

constexpr TextStyle label_style = TextStyle::plain(13);
constexpr TextStyle resource_style = TextStyle::plain(12);
constexpr TextStyle title_style = TextStyle::weighted(15, 2);
constexpr TextStyle caption_style = TextStyle::weighted(12, 1);
constexpr TextStyle hint_style = TextStyle::plain(11.5);
constexpr double panel_radius = 12;
constexpr double row_radius = 6;
constexpr double row_inset = 10;
// The resource column never takes more than this share of a row.
constexpr double resource_share = 0.42;
constexpr double column_gap = 16;
constexpr double scrollbar_margin = 10;
// The key cap of an action's shortcut at a row's right end.
constexpr TextStyle key_style = TextStyle::weighted(11.5, 1);
constexpr double key_padding = 7;
constexpr double key_height = 20;
constexpr double key_radius = 4;
constexpr std::string_view ellipsis = "\u2026";

struct Painter {
    Scene& scene;
    TextRenderer& text;
    const Theme& theme;
    const PaletteView& view;

    // One line of text vertically centred in a rectangle, elided to its width.
    void line(std::string_view content, const Rect& rect, const TextStyle& style,
              Color color) const {
        const std::string shown = text.elide_to_width_style(content, style, rect.w);
        const double height = text.line_height(style);
        text.draw_text_styled(scene, shown, {rect.x, rect.y + (rect.h - height) / 2}, style, color);
    }

    void scrim(const Rect& bounds) const { scene.fill_rect(bounds, theme.scrim); }

    void footer(std::string_view hint) const {
        const Rect& rect = view.layout.footer;
        if (rect.empty())
            return;
        const Rect& panel = view.layout.panel;
        // A one-pixel rule spans the whole panel width, 4 below the footer's top, and the hint is
        // then drawn 3 lower than the footer rectangle.
        scene.fill_rect({panel.x, rect.y + 4, panel.w, 1}, surface::edge_on(theme, theme.raised));
        line(hint, rect.translated(0, 3), hint_style, theme.muted_text);
    }

    void notice() const {
        double y = view.layout.notice.y;
        // Each wrapped line gets its own palette_line_height band from the notice rectangle's top.
        // The wrapping happened before layout, so the rectangle was sized for these lines.
        for (const std::string& content : view.notice_lines) {
            line(content, {view.layout.notice.x, y, view.layout.notice.w, palette_line_height},
                 palette_notice_style, theme.deleted);
            y += palette_line_height;
        }
    }

    // The chosen action's label (or a text made of it), followed by its resource in the
    // secondary colour when there is room.
    void chosen_title(std::string_view title, bool with_resource) const {
        // Dereferenced unchecked; the value, confirmation and running steps that call this rely on
        // the session holding a chosen entry.
        const PaletteEntry* chosen = view.session.chosen();
        const Rect& rect = view.layout.title;
        const Color color = chosen->action.destructive ? theme.deleted : theme.text;
        const std::string shown = text.elide_to_width_style(title, title_style, rect.w);
        line(shown, rect, title_style, color);
        // used is the elided title's width plus a 10 gap. The resource gets the rest only if more
        // than min_text_width remains: in a 576-wide rectangle with a 200-wide title, it starts at
        // x + 210.
        const double used = text.measure_styled(shown, title_style).width + 10;
        if (with_resource && used < rect.w - theme.min_text_width)
            resource(chosen->resource_title,
                     Rect::from_edges(rect.x + used, rect.y, rect.right(), rect.bottom()),
                     TextStyle::plain(13), theme.secondary_text);
    }

    // A resource title right-aligned in the rectangle. Long ones are mostly paths, whose end
    // names the file, so they lose their start.
    void resource(std::string_view title, const Rect& rect, const TextStyle& style, Color color,
                  bool right_aligned = false) const {
        const std::string shown = elide_start(title, style, rect.w);
        const double width = text.measure_styled(shown, style).width;
        // When right-aligned, the rectangle shrinks to the text's width and moves to the right
        // edge, so line draws it flush right.
        const double x = right_aligned ? rect.right() - width : rect.x;
        line(shown, {x, rect.y, width, rect.h}, style, color);
    }

    [[nodiscard]] std::string elide_start(std::string_view content, const TextStyle& style,
                                          double width) const {
        if (text.measure_styled(content, style).width <= width)
            return std::string(content);
        // Collects every offset after 0 whose byte is not a UTF-8 continuation byte (10xxxxxx), so
        // a cut always falls at the start of a character.
        std::vector<size_t> starts;
        for (size_t offset = 1; offset < content.size(); ++offset)
            if ((static_cast<unsigned char>(content[offset]) & 0xC0) != 0x80)
                starts.push_back(offset);
        const auto fits = [&](size_t start) {
            return text.measure_styled(fmt::format("{}{}", ellipsis, content.substr(start)), style)
                       .width <= width;
        };
        // Later starts leave shorter tails, so fits is false and then true along starts.
        // partition_point finds the first start that fits by binary search, which keeps the
        // longest tail that fits.
        const auto first =
            std::ranges::partition_point(starts, [&](size_t start) { return !fits(start); });
        // If even the last character after the ellipsis does not fit, nothing is drawn.
        return first == starts.end() ? std::string()
                                     : fmt::format("{}{}", ellipsis, content.substr(*first));
    }

    void row(const PaletteEntry& entry, const Rect& rect, bool selected) const {
        if (selected)
            scene.fill_round(rect, row_radius, mix(theme.raised, theme.accent, 0.14));
        const Rect row_inner = rect.inset(row_inset, 0);
        // key_cap paints the shortcut cap first and returns the right edge left over, so the label
        // and the resource share only what remains.
        const Rect inner =
            Rect::from_edges(row_inner.x, row_inner.y, key_cap(entry.action.shortcut, row_inner),
                             row_inner.bottom());
        // The resource column takes its measured width, but no more than 42% of the row: with a
        // 400-wide row and a 250-wide title it gets 168.
        const double resource_width =
            std::min(text.measure_styled(entry.resource_title, resource_style).width,
                     inner.w * resource_share);
        // The label gets what the resource leaves, less the gap, and never less than 0.
        const double label_width = std::max(0.0, inner.w - resource_width - column_gap);
        const Color label_color = entry.action.destructive ? theme.deleted : theme.text;
        line(entry.action.label, {inner.x, inner.y, label_width, inner.h}, label_style,
             label_color);
        resource(entry.resource_title,
                 Rect::from_edges(inner.right() - resource_width, inner.y, inner.right(),
                                  inner.bottom()),
                 resource_style, selected ? theme.secondary_text : theme.muted_text, true);
    }

    // The shortcut's key cap at the right end of `inner`; the right edge left for the rest of
    // the row.
    double key_cap(std::string_view shortcut, const Rect& inner) const {
        if (shortcut.empty())
            return inner.right();
        // The cap is the shortcut's width plus padding on both sides, key_height tall and centred
        // in the row.
        const double width = text.measure_styled(shortcut, key_style).width + 2 * key_padding;
        const Rect cap{inner.right() - width, inner.y + (inner.h - key_height) / 2, width,
                       key_height};
        scene.fill_round(cap, key_radius, theme.surface);
        scene.stroke_round(cap.inset(0.5), key_radius, 1, theme.border);
        line(shortcut, cap.inset(key_padding, 0), key_style, theme.secondary_text);
        // Half a column gap separates the cap from the text to its left.
        return cap.x - column_gap / 2;
    }

    // The bar runs in the margin right of the rows.
    void scrollbar(const PaletteList& list) const {
        const Rect& rows = view.layout.list;
        // The track takes the rows' rectangle widened by scrollbar_margin, so the bar lies in the
        // margin right of the rows.
        const Rect track =
            Rect::from_edges(rows.x, rows.y, rows.right() + scrollbar_margin, rows.bottom());
        // Row counts become pixels at one row height each, for the offset scrolled, the whole list
        // and the part shown.
        const auto rows_length = [](size_t count) {
            return static_cast<double>(count) * palette_row_height;
        };
        scrolling::paint_bar(scene, theme, track, rows_length(list.first_row()),
                             rows_length(list.size()), rows_length(list.page_rows()));
    }

    void list_step() const {
        view.input->draw(scene, text, theme);
        notice();
        const PaletteList& list = view.session.list();
        // The empty text takes the first row's place. The loop below draws nothing, since end is
        // then 0.
        if (list.empty()) {
            line(palette_empty_text, palette_row_rect(view.layout, 0).inset(row_inset, 0),
                 label_style, theme.muted_text);
        }
        // Draws at most the layout's page_rows rows from first_row. palette_row_rect counts
        // offsets from the first row shown, so row first_row lands at the top.
        const size_t end = std::min(list.size(), list.first_row() + view.layout.page_rows);
        for (size_t index = list.first_row(); index < end; ++index)
            row(list.row(index), palette_row_rect(view.layout, index - list.first_row()),
                list.selected() == index);
        scrollbar(list);
        footer("\u2191\u2193 to choose    Enter to run    Esc to close");
    }

    void value_step() const {
        chosen_title(view.session.chosen()->action.label, true);
        const std::string& caption = view.input->label();
        line(caption, view.layout.caption, caption_style, theme.secondary_text);
        view.input->draw(scene, text, theme);
        notice();
        footer("Enter to submit    Esc to go back");
    }

    void confirm_step() const {
        const PaletteEntry* chosen = view.session.chosen();
        // The title becomes the label with a question mark and omits the resource, which the
        // caption shows on its own line below.
        chosen_title(palette_question(chosen->action.label), false);
        resource(chosen->resource_title, view.layout.caption, TextStyle::weighted(13, 1),
                 theme.text);
        line("This cannot be undone.", view.layout.detail, TextStyle::plain(13),
             theme.secondary_text);
        Button{palette_cancel_label, view.layout.cancel, ButtonVariant::Secondary}.paint(
            scene, text, theme);
        // The confirm button repeats the action's label in the danger variant, beside a secondary
        // Cancel.
        Button{chosen->action.label, view.layout.confirm, ButtonVariant::Danger}.paint(scene, text,
                                                                                       theme);
    }

    void running_step(size_t shown_lines) const {
        chosen_title(view.session.chosen()->action.label, true);
        const auto& progress = view.session.progress();
        Rect rect = view.layout.progress;
        // Each progress line takes one line-height band, starting at the progress rectangle's top.
        rect.h = palette_line_height;
        // Before the first report, a placeholder fills the first band; the loop then draws
        // nothing.
        if (progress.empty())
            line("Working\u2026", rect, palette_notice_style, theme.secondary_text);
        const size_t first = progress.size() - std::min(progress.size(), shown_lines);
        for (size_t index = first; index < progress.size(); ++index) {
            line(progress[index], rect, palette_notice_style,
                 index + 1 == progress.size() ? theme.text : theme.secondary_text);
            rect.y += palette_line_height;
        }
        footer("Esc to hide: the action goes on");
    }
};

} // namespace

std::string palette_question(std::string_view label) {
    return fmt::format("{}?", label);
}

void paint_palette(Scene& scene, TextRenderer& text, const Theme& theme, const Rect& bounds,
                   const PaletteView& view) {
    const Painter painter{scene, text, theme, view};
    painter.scrim(bounds);
    surface::card(scene, theme, view.layout.panel, panel_radius);
    switch (view.session.step()) {
    case PaletteStep::Closed:
        return;
    case PaletteStep::List:
        painter.list_step();
        return;
    case PaletteStep::Value:
        painter.value_step();
        return;
    case PaletteStep::Confirm:
        painter.confirm_step();
        return;
    case PaletteStep::Running:
        // Whole lines that fit the progress rectangle, truncated by the cast: a height of 70 gives
        // 3.
        painter.running_step(static_cast<size_t>(view.layout.progress.h / palette_line_height));
        return;
    }
}

} // namespace orvo_ui
