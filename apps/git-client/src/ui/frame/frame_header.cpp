// The header bar: the title block with the branch chip and status line, the screen tabs, the
// diff layout switch and the syntax toggle, on one to three rows.
#include "orvo_ui/text/i18n.hpp"
#include "orvo_ui/widgets/surface.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/frame_parts.hpp"
#include "ui/frame/screen_names.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace git_client::ui {
namespace {

using orvo_ui::Color;
using orvo_ui::Rect;

constexpr double title_size = 15;
constexpr uint8_t title_weight = 3;
constexpr double status_size = 11.5;
constexpr double control_text_size = 13;
constexpr double switch_text_size = 12;
constexpr uint8_t control_weight = 1;
constexpr double chip_text_size = 14;
// The title and status are elided to at least this width, even when the block is narrower.
constexpr double least_title_width = 40;
constexpr double strip_radius = 9;
constexpr double segment_radius = 7;
constexpr double title_status_gap = 3;
constexpr double chip_gap = 8;
constexpr double chip_padding = 6;

// Text in the middle of a rectangle.
void draw_centred(const PaintContext& paint, std::string_view label, const Rect& rect, double size,
                  uint8_t weight, Color color) {
    // Both measured width and height are used, centring the label on both axes.
    const orvo_ui::TextSize measured = paint.text.measure_weighted(label, size, weight);
    paint.text.draw_text_weighted(
        paint.scene, label,
        {rect.left() + (rect.w - measured.width) / 2, rect.top() + (rect.h - measured.height) / 2},
        size, weight, color);
}

// The repository name, the branch chip when there is room, and the status line under them.
void draw_title_block(GitClientApp& app, const PaintContext& paint, const HeaderLayout& layout,
                      const HeaderMetrics& metrics) {
    orvo_ui::TextRenderer& text = paint.text;
    const orvo_ui::Theme& theme = paint.theme;
    const Rect& block = layout.title_block;
    const double width = std::max(block.w, least_title_width);
    const double title_height = metrics.title_line;
    const double status_height = metrics.status_line;
    // Centres the stack of title line, gap and status line in the header row. Example: row 48,
    // title 19, gap 3, status 15 gives a top 5.5 below the block.
    const double top =
        block.top() + (layout.row_height - (title_height + title_status_gap + status_height)) / 2;

    const std::string& name = app.snapshot().name;
    const std::string shown = text.elide_to_width_weighted(name, title_size, title_weight, width);
    text.draw_text_weighted(paint.scene, shown, {block.left(), top}, title_size, title_weight,
                            theme.text);

    const std::string& head = app.snapshot().head;
    // Measured from the full name, not the elided one, so a name that needed eliding never leaves
    // room for the chip. Example: block 300, name 200, chip 70: 200 + 8 + 70 = 278 fits and the
    // chip is drawn. An empty head draws no chip.
    const double name_width = text.measure_weighted(name, title_size, title_weight).width;
    const orvo_ui::TextSize head_size = text.measure_weighted(head, chip_text_size, 1);
    const double chip_width = head_size.width + 2 * chip_padding;
    if (!head.empty() && name_width + chip_gap + chip_width <= block.w) {
        // At least 20 high, the text size plus 6, or the measured text height plus 2.5 when that
        // is taller.
        const double chip_height = std::max(head_size.height + 2.5, chip_text_size + 6);
        const Rect chip{block.left() + name_width + chip_gap,
                        top + (title_height - chip_height) / 2, chip_width, chip_height};
        paint.scene.fill_round(chip, chip_height / 2, theme.accent);
        text.draw_text_weighted(
            paint.scene, head,
            {chip.left() + chip_padding, chip.top() + (chip_height - head_size.height) / 2},
            chip_text_size, 1, orvo_ui::white);
    }

    const StatusLine status = status_line(app, theme);
    FrameMemory& frame = app.frame();
    // The elided text and its rectangle are kept in FrameMemory for hit testing, the rectangle
    // being as wide as the elision width.
    frame.status_text = text.elide_to_width(status.text, status_size, width);
    frame.status_line = {block.left(), top + title_height + title_status_gap, width, status_height};
    frame.title_block = block;
    text.draw_text(paint.scene, frame.status_text,
                   {frame.status_line.left(), frame.status_line.top()}, status_size, status.color);
}

// Each tab is recorded with its screen for hit testing, taking layout.tabs by the same index as
// screens. The current tab is filled with the accent and a white label; a hovered one gets the
// hover fill; others show only the label.
void draw_tabs(GitClientApp& app, const PaintContext& paint, const HeaderLayout& layout) {
    const orvo_ui::Theme& theme = paint.theme;
    FrameMemory& frame = app.frame();
    orvo_ui::surface::card(paint.scene, theme, layout.tab_strip, strip_radius);
    for (size_t i = 0; i < screens.size(); ++i) {
        const Screen screen = screens[i];
        const Rect& tab = layout.tabs[i];
        frame.tabs.push_back({screen, tab});
        const bool current = app.screen() == screen;
        const bool hovered = frame.hovered == tab_control(screen);
        Color label = theme.secondary_text;
        if (current) {
            paint.scene.fill_round(tab.inset(0, segment_inset), segment_radius, theme.accent);
            label = orvo_ui::white;
        } else if (hovered) {
            paint.scene.fill_round(tab.inset(0, segment_inset), segment_radius,
                                   hovered_control_fill(theme));
            label = theme.text;
        }
        draw_centred(paint, screen_label(screen), tab, control_text_size, control_weight, label);
    }
}

void draw_layout_switch(GitClientApp& app, const PaintContext& paint, const Rect& rect) {
    const orvo_ui::Theme& theme = paint.theme;
    app.frame().layout_switch = rect;
    orvo_ui::surface::card(paint.scene, theme, rect, strip_radius);
    const auto halves = switch_halves(rect);
    // Index 1 is Split and 0 Unified, matching the order of labels and halves.
    const size_t selected = app.settings().diff_layout == DiffLayout::Split ? 1 : 0;
    paint.scene.fill_round(halves[selected], segment_radius, theme.accent);
    const bool hovered = app.frame().hovered == FrameControl::LayoutSwitch;
    const std::array<std::string_view, 2> labels = {"Unified", "Split"};
    for (size_t i = 0; i < halves.size(); ++i) {
        // Hovering anywhere on the switch brightens the label that is not selected.
        const Color color = i == selected ? orvo_ui::white
                            : hovered     ? theme.text
                                          : theme.secondary_text;
        draw_centred(paint, labels[i], halves[i], switch_text_size, control_weight, color);
    }
}

// On: an accent fill with a white label. Off: a card, with the hover fill and brighter label while
// hovered.
void draw_syntax_toggle(GitClientApp& app, const PaintContext& paint, const Rect& rect) {
    const orvo_ui::Theme& theme = paint.theme;
    app.frame().syntax_toggle = rect;
    const bool hovered = app.frame().hovered == FrameControl::SyntaxToggle;
    Color label = theme.secondary_text;
    if (app.settings().syntax_highlight) {
        paint.scene.fill_round(rect, strip_radius, theme.accent);
        label = orvo_ui::white;
    } else {
        orvo_ui::surface::card(paint.scene, theme, rect, strip_radius,
                               hovered ? hovered_control_fill(theme) : theme.raised);
        if (hovered)
            label = theme.text;
    }
    draw_centred(paint, "Syntax", rect, switch_text_size, control_weight, label);
}

} // namespace

StatusLine status_line(const GitClientApp& app, const orvo_ui::Theme& theme) {
    // First match wins: a running remote operation, then a file still awaiting confirmation for
    // conflict markers, then a status message, then the count.
    if (app.remote_busy())
        return {orvo_ui::I18nManager::lookup("git-remote-running"), theme.secondary_text};
    if (const auto* armed = std::get_if<StageConflictedArmed>(&app.pending_confirmation()))
        return {fmt::format("{} still has conflict markers", armed->path), theme.deleted};
    if (const auto& message = app.status_message())
        return {*message, theme.deleted};
    const RepoSnapshot& snapshot = app.snapshot();
    // Example: 1 gives "1 pending change"; 3 while refreshing gives "3 pending changes ·
    // Refreshing…".
    const size_t pending =
        snapshot.staged.size() + snapshot.unstaged.size() + snapshot.untracked.size();
    // A long load of an outside change says so, quietly: the window stays usable meanwhile.
    return {fmt::format("{} pending change{}{}", pending, pending == 1 ? "" : "s",
                        app.refreshing() ? " · Refreshing…" : ""),
            theme.secondary_text};
}

// Line heights come from measuring "Ag" at each style, and tab widths pass each label's measured
// width through tab_width with the window width.
HeaderMetrics measure_header(orvo_ui::TextRenderer& text, double window_width) {
    HeaderMetrics metrics;
    metrics.unified_width =
        text.measure_weighted("Unified", switch_text_size, control_weight).width;
    metrics.split_width = text.measure_weighted("Split", switch_text_size, control_weight).width;
    metrics.syntax_width = text.measure_weighted("Syntax", switch_text_size, control_weight).width;
    metrics.title_line = text.measure_weighted("Ag", title_size, title_weight).height;
    metrics.status_line = text.measure("Ag", status_size).height;
    metrics.control_line = text.measure_weighted("Ag", control_text_size, control_weight).height;
    for (size_t i = 0; i < screens.size(); ++i)
        metrics.tab_widths[i] = tab_width(
            text.measure_weighted(screen_label(screens[i]), control_text_size, control_weight)
                .width,
            window_width);
    return metrics;
}

HeaderLayout draw_header(GitClientApp& app, const PaintContext& paint) {
    const orvo_ui::Theme& theme = paint.theme;
    const Rect& bounds = app.bounds();
    const HeaderMetrics metrics = measure_header(paint.text, bounds.w);
    // Layout depends on these measurements, so the text is measured again each frame at the
    // current window width.
    const HeaderLayout layout = header_layout(bounds, app.narrow(), metrics);
    FrameMemory& frame = app.frame();
    // Recorded before drawing; navigate subtracts it from the window height to size the scrolled
    // views.
    frame.header_height = layout.height;

    const Rect bar{bounds.left(), bounds.top(), bounds.w, layout.height};
    orvo_ui::surface::bar(paint.scene, theme, bar, theme.surface);

    // Only a layout that gives a navigation toggle places one in the header and records its hit
    // rectangle.
    if (!layout.navigation_toggle.empty()) {
        frame.navigation_toggle = layout.navigation_toggle;
        draw_navigation_toggle(app, paint, layout.navigation_toggle);
    }
    draw_title_block(app, paint, layout, metrics);
    draw_tabs(app, paint, layout);
    draw_layout_switch(app, paint, layout.layout_switch);
    draw_syntax_toggle(app, paint, layout.syntax_toggle);
    // Returned so draw_content can place the content below it and redraw the toggle above an open
    // overlay.
    return layout;
}

} // namespace git_client::ui
