/*
 * Paints the commit box below the changes list and records its hit areas for the input handlers.
 * paint_commit_box draws the identity row with the avatar and the summary length, then the summary
 * and description inputs, then the button row. In that row the commit button sits at the right,
 * the amend toggle (when offered) to its left, and the branch line or pushed warning takes the
 * rest. The button's label and enabled state come from commit_button_label and commit_enabled, or
 * from the amend rule while amending.
 */
#include "ui/changes/commit_box.hpp"

#include "app/git_client_app.hpp"
#include "core/text.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/avatar.hpp"
#include "orvo_ui/widgets/button.hpp"
#include "orvo_ui/widgets/surface.hpp"
#include "ui/changes/commit_box_siphash.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace git_client::ui {
namespace {

constexpr double small_text_size = 11.5;
constexpr double button_text_size = 12;
constexpr uint8_t button_text_weight = 2;
constexpr double button_radius = 6;

// Draws a line of small secondary text centred vertically in `rect`, elided to its width.
void paint_small_line(const PaintContext& paint, std::string_view text, const orvo_ui::Rect& rect) {
    // Elided first, so the height used for centring is that of the text actually drawn.
    const std::string shown = paint.text.elide_to_width(text, small_text_size, rect.w);
    const double h = paint.text.measure(shown, small_text_size).height;
    paint.text.draw_text(paint.scene, shown, {rect.x, rect.y + (rect.h - h) / 2}, small_text_size,
                         paint.theme.secondary_text);
}

} // namespace

std::string commit_button_label(size_t staged) {
    // 0 gives "Commit", 1 gives "Commit 1 file" and 3 gives "Commit 3 files".
    if (staged == 0)
        return "Commit";
    return fmt::format("Commit {} file{}", staged, staged == 1 ? "" : "s");
}

bool commit_enabled(size_t staged, std::string_view message) {
    // Both parts are needed: a staged file and a message that is not blank after trim, so a
    // message of only spaces keeps the button disabled.
    return staged > 0 && !trim(message).empty();
}

size_t summary_length(std::string_view summary) {
    // Continuation bytes are no characters of their own.
    return static_cast<size_t>(std::ranges::count_if(
        summary, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string identity_text(std::string_view name, std::string_view email) {
    // With no name the prompt is shown, whatever the email holds.
    if (name.empty())
        return "Set git identity";
    return fmt::format("{} <{}>", name, email);
}

namespace {

constexpr double check_size = 14;
constexpr double check_gap = 6;
constexpr double toggle_padding = 8;

// The summary's length right-aligned in the identity row once past the soft limit; answers the
// room it took.
double paint_summary_length(const PaintContext& paint, std::string_view summary,
                            const orvo_ui::Rect& row) {
    const size_t length = summary_length(summary);
    // Up to the soft limit nothing is drawn and no room is taken. Past it the count shows in the
    // modified colour, and past the hard limit in the deleted colour.
    if (length <= summary_soft_limit)
        return 0;
    const std::string text = std::to_string(length);
    const orvo_ui::TextSize size = paint.text.measure(text, small_text_size);
    const orvo_ui::Color colour =
        length > summary_hard_limit ? paint.theme.deleted : paint.theme.modified;
    paint.text.draw_text(paint.scene, text,
                         {row.right() - size.width, row.y + (row.h - size.height) / 2},
                         small_text_size, colour);
    // The room is the count's width plus a gap, which the caller takes off the identity text's
    // width.
    return size.width + paint.theme.small_gap;
}

// The amend toggle: a check box and its label, right-aligned at `right` in the button row;
// answers its rectangle.
orvo_ui::Rect paint_amend_toggle(const PaintContext& paint, const orvo_ui::Rect& row, double right,
                                 bool on, bool hovered) {
    const orvo_ui::Theme& theme = paint.theme;
    constexpr std::string_view label = "Amend";
    const orvo_ui::TextSize text = paint.text.measure(label, button_text_size);
    // 8 of padding, the 14 box, a 6 gap, the label and 8 more of padding.
    const double width = toggle_padding + check_size + check_gap + text.width + toggle_padding;
    const orvo_ui::Rect rect{right - width, row.y, width, row.h};
    if (hovered)
        paint.scene.fill_round(rect, button_radius, theme.lift(theme.background, 0.5));
    const orvo_ui::Rect box{rect.x + toggle_padding, row.y + (row.h - check_size) / 2, check_size,
                            check_size};
    if (on) {
        paint.scene.fill_round(box, 3, theme.accent);
        // Three points in box coordinates for the 14-pixel box; the two strokes a–b and b–c draw
        // the tick.
        const orvo_ui::Point a{box.x + 3.5, box.y + 7.5};
        const orvo_ui::Point b{box.x + 6, box.y + 10};
        const orvo_ui::Point c{box.x + 10.5, box.y + 4.5};
        paint.scene.stroke_line(a, b, 1.75, theme.on_accent);
        paint.scene.stroke_line(b, c, 1.75, theme.on_accent);
    } else {
        paint.scene.stroke_round(box, 3, 1.25, theme.border);
    }
    paint.text.draw_text(paint.scene, label,
                         {box.right() + check_gap, row.y + (row.h - text.height) / 2},
                         button_text_size, theme.text);
    return rect;
}

} // namespace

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
    orvo_ui::TextInput& input = app.commit_input();
    // Painted first, so that the identity text is elided into the room the count leaves.
    const double length_room = paint_summary_length(paint, input.text(), layout.identity_text);
    orvo_ui::Rect identity = layout.identity_text;
    identity.w = std::max(0.0, identity.w - length_room);
    paint_small_line(paint, identity_text(snapshot.user_name, snapshot.user_email), identity);

    input.apply_layout_external(layout.input);
    input.draw(paint.scene, paint.text, theme);
    // Stored for the handlers, matching the rectangle the input was just laid out in.
    memory.commit_input = layout.input;
    orvo_ui::TextInput& description = app.description_input();
    description.apply_layout_external(layout.description);
    description.draw(paint.scene, paint.text, theme);

    const bool amending = app.amending();
    const size_t staged = snapshot.staged.size();
    const std::string label = amending ? "Amend last commit" : commit_button_label(staged);
    const bool enabled =
        amending ? !trim(input.text()).empty() : commit_enabled(staged, input.text());
    const double label_width =
        paint.text.measure_weighted(label, button_text_size, button_text_weight).width;
    const orvo_ui::Rect button_rect =
        commit_button_rect(layout.button_row, label_width, memory.pane_metrics.padding);
    double branch_right = button_rect.left() - theme.small_gap;
    if (app.amend_offered()) {
        const orvo_ui::Rect toggle =
            paint_amend_toggle(paint, layout.button_row, branch_right, amending,
                               memory.pointer && memory.amend_toggle.contains(*memory.pointer));
        memory.amend_toggle = toggle;
        memory.pane_hits.push_back({PaneHitKind::AmendToggle, ChangeArea::Staged, 0, toggle});
        branch_right = toggle.left() - theme.small_gap;
    } else {
        // Cleared so that nothing tests hover or presses against a toggle that is no longer drawn.
        memory.amend_toggle = {};
    }
    const orvo_ui::Rect branch_line =
        orvo_ui::Rect::from_edges(layout.button_row.left(), layout.button_row.top(), branch_right,
                                  layout.button_row.bottom());
    // The warning takes the branch line's place only while amending a commit that
    // app.amend_rewrites_pushed reports as pushed.
    if (amending && app.amend_rewrites_pushed()) {
        const std::string warning = paint.text.elide_to_width(
            "Already pushed: the push will be refused", small_text_size, branch_line.w);
        const double h = paint.text.measure(warning, small_text_size).height;
        paint.text.draw_text(paint.scene, warning,
                             {branch_line.x, branch_line.y + (branch_line.h - h) / 2},
                             small_text_size, theme.deleted);
    } else {
        paint_small_line(paint, fmt::format("on {}", snapshot.head), branch_line);
    }

    const orvo_ui::Button button{label,
                                 button_rect,
                                 orvo_ui::ButtonVariant::Primary,
                                 button_text_size,
                                 button_text_weight,
                                 button_radius,
                                 memory.pointer && button_rect.contains(*memory.pointer),
                                 !enabled};
    button.paint(paint.scene, paint.text, theme);
    // A disabled button is painted but gets no Commit hit.
    if (enabled)
        memory.pane_hits.push_back({PaneHitKind::Commit, ChangeArea::Staged, 0, button_rect});
    memory.pane_hits.push_back({PaneHitKind::CommitInput, ChangeArea::Staged, 0, layout.input});
    memory.pane_hits.push_back(
        {PaneHitKind::CommitDescription, ChangeArea::Staged, 0, layout.description});
}

} // namespace git_client::ui
