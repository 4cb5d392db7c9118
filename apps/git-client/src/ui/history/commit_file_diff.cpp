/*
 * Draws one file of the selected commit: a bar with a back button, the file's title and its
 * counts, then a body with the file's diff. The widths of the back label and the counts are
 * measured first. layout_commit_file_bar then divides the bar, and the back button's rectangle is
 * stored in the frame's history memory. The body hands the opened diff to paint_diff_view, or
 * shows a notice while the diff is still being read or after reading it failed.
 */
#include "ui/history/commit_file_diff.hpp"

#include "app/git_client_app.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/button.hpp"
#include "orvo_ui/widgets/surface.hpp"
#include "ui/diff/diff_layout.hpp"
#include "ui/diff/diff_view.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/history/commit_detail.hpp"

#include <algorithm>

namespace git_client::ui {
namespace {

constexpr std::string_view back_label = "← Files";
constexpr double back_label_size = 12;
constexpr uint8_t back_label_weight = 1;
constexpr double back_padding = 12;
constexpr double back_height = 24;
constexpr double bar_inset = 12;
constexpr double gap = 12;
constexpr double title_size = 13;
constexpr double counts_size = 12;
constexpr double notice_size = 13;
constexpr double notice_inset = 24;

} // namespace

CommitFileBarLayout layout_commit_file_bar(const orvo_ui::Rect& bar, double back_label_width,
                                           double counts_width) {
    CommitFileBarLayout layout;
    // The button is the label's width plus padding on both sides, 24 high, centred in the bar. For
    // example, a 40-wide label gives a 64-wide button starting 12 in from the bar's left.
    layout.back = {bar.left() + bar_inset, centred_top(bar, back_height),
                   back_label_width + 2 * back_padding, back_height};
    layout.counts_left = bar.right() - bar_inset - counts_width;
    layout.title_left = layout.back.right() + gap;
    // Worked example: on a bar from 0 to 200 with that button, the title starts at 88. With
    // 60-wide counts, the counts start at 128, which leaves 28 for the title. On a bar too narrow
    // for both, the width clamps to 0 rather than going negative.
    layout.title_width = std::max(0.0, layout.counts_left - gap - layout.title_left);
    return layout;
}

void draw_commit_file_diff(GitClientApp& app, const PaintContext& paint,
                           const orvo_ui::Rect& area) {
    HistoryMemory& memory = app.frame().history;
    // Both the changes and the file index are dereferenced without checks, so this must only be
    // drawn while a commit and one of its files are selected.
    const CommitChangesView* changes = app.selected_commit_changes();
    const CommitFile& file = changes->files[*app.commit_file()];
    const FileDiff* diff = app.open_commit_diff();
    DiffViewMemory& view = memory.commit_diff;
    // Reset every frame, so a frame that shows only the notice leaves no drawn diff and no rows in
    // the view memory.
    view.drawn = nullptr;
    view.rows = 0;
    // The gutter is measured for the largest line number of the diff, or for 0 while no diff is
    // open.
    view.metrics =
        measure_diff(paint.text, paint.theme, diff ? view.row_cache.largest_line_number(*diff) : 0);
    // The layout is computed even without a diff, so the bar keeps its place between the notice
    // and the diff.
    const DiffAreaLayout layout = layout_diff_area(area, view.metrics);

    const orvo_ui::Theme& theme = paint.theme;
    const orvo_ui::Rect& bar = layout.bar;
    orvo_ui::surface::bar(paint.scene, theme, bar, theme.surface);
    const orvo_ui::TextStyle counts_style = orvo_ui::TextStyle::code(counts_size);
    const std::string counts = file_counts(file);
    const orvo_ui::TextSize counts_extent = paint.text.measure_styled(counts, counts_style);
    const double back_width =
        paint.text.measure_weighted(back_label, back_label_size, back_label_weight).width;
    const CommitFileBarLayout bar_layout =
        layout_commit_file_bar(bar, back_width, counts_extent.width);
    const orvo_ui::Button back{back_label,
                               bar_layout.back,
                               orvo_ui::ButtonVariant::Secondary,
                               back_label_size,
                               back_label_weight,
                               6,
                               bar_layout.back.contains(app.frame().pointer),
                               false};
    back.paint(paint.scene, paint.text, theme);
    memory.back_button = bar_layout.back;
    // Long paths are shortened in the middle to the title's room, which may be 0 on a narrow bar.
    const std::string title = paint.text.elide_path_middle(
        file_title(file), orvo_ui::TextStyle::plain(title_size), bar_layout.title_width);
    paint.text.draw_text(
        paint.scene, title,
        {bar_layout.title_left, centred_top(bar, paint.text.measure(title, title_size).height)},
        title_size, theme.text);
    paint.text.draw_text_styled(paint.scene, counts,
                                {bar_layout.counts_left, centred_top(bar, counts_extent.height)},
                                counts_style, theme.secondary_text);

    if (diff) {
        paint_diff_view(paint, app.settings(), *diff, layout.body, app.scroll().commit_diff, view,
                        nullptr);
        return;
    }
    paint.scene.fill_rect(layout.body, theme.background);
    const std::string* failure = app.open_commit_diff_failure();
    // A failure message takes precedence and is shown in the deleted colour. Otherwise the
    // secondary-coloured reading notice shows.
    const std::string notice =
        failure ? "Could not read the diff: " + *failure : std::string("Reading the diff…");
    paint.text.draw_text(paint.scene, notice,
                         {layout.body.left() + notice_inset, layout.body.top() + notice_inset},
                         notice_size, failure ? theme.deleted : theme.secondary_text);
}

} // namespace git_client::ui
