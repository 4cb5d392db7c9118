#include "ui/history/commit_detail.hpp"

#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/avatar.hpp"
#include "orvo_ui/widgets/scroll_bar.hpp"
#include "orvo_ui/widgets/surface.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "ui/changes/commit_box_siphash.hpp"
#include "ui/frame/change_kind_colour.hpp"
#include "ui/history/commit_detail_layout.hpp"

#include <fmt/format.h>

namespace git_client::ui {
namespace {

using orvo_ui::TextStyle;

constexpr TextStyle summary_style = TextStyle::weighted(16, 2);
constexpr TextStyle author_style = TextStyle::weighted(13, 1);
constexpr TextStyle email_style = TextStyle::plain(12);
constexpr TextStyle label_style = TextStyle::plain(12);
constexpr TextStyle value_style = TextStyle::plain(12);
constexpr TextStyle code_value_style = TextStyle::code(12);
constexpr TextStyle message_style = TextStyle::plain(13);
constexpr TextStyle letter_style = TextStyle::code(12);
constexpr TextStyle path_style = TextStyle::plain(12);
constexpr TextStyle counts_style = TextStyle::code(11.5);
constexpr double path_offset = 18;
constexpr double path_room_cut = 80; // the counts' share of the content width
constexpr double right_inset = 20;

void paint_author(const PaintContext& paint, const CommitDetailLayout& layout,
                  const CommitSummary& commit) {
    const orvo_ui::Avatar avatar{orvo_ui::Avatar::initials_for_name(commit.author_name),
                                 paint.theme.categorical(categorical_index(commit.author_email))};
    avatar.draw_at(paint.scene, paint.text, layout.avatar);
    const double room = layout.content_left + layout.content_width - layout.author_name.x;
    paint.text.draw_text_styled(
        paint.scene, paint.text.elide_to_width_style(commit.author_name, author_style, room),
        layout.author_name, author_style, paint.theme.text);
    paint.text.draw_text_styled(
        paint.scene, paint.text.elide_to_width_style(commit.author_email, email_style, room),
        layout.author_email, email_style, paint.theme.secondary_text);
}

void paint_rows(const PaintContext& paint, const CommitDetailLayout& layout,
                const std::vector<DetailRow>& rows) {
    const double room = layout.content_left + layout.content_width - layout.value_left;
    for (size_t i = 0; i < rows.size(); ++i) {
        const double top = layout.row_top(i);
        paint.text.draw_text_styled(paint.scene, rows[i].label, {layout.content_left, top},
                                    label_style, paint.theme.secondary_text);
        const TextStyle style = rows[i].code ? code_value_style : value_style;
        // Both faces share the label's line box, so values of either face sit on one line.
        const double shift = (paint.text.measure_styled("", label_style).height -
                              paint.text.measure_styled("", style).height) /
                             2;
        paint.text.draw_text_styled(paint.scene,
                                    paint.text.elide_to_width_style(rows[i].value, style, room),
                                    {layout.value_left, top + shift}, style, paint.theme.text);
    }
}

void paint_files(const PaintContext& paint, const CommitDetailLayout& layout,
                 const orvo_ui::Rect& area, const std::vector<ChangeEntry>& files) {
    if (files.empty())
        return;
    paint.text.draw_text(paint.scene, "Changed files", {layout.content_left, layout.files_top}, 12,
                         paint.theme.secondary_text);
    for (size_t i = 0; i < files.size(); ++i) {
        const double top = layout.file_top(i);
        if (top > area.bottom())
            break;
        const ChangeEntry& file = files[i];
        paint.text.draw_text_styled(paint.scene, badge(file.kind), {layout.content_left, top},
                                    letter_style, change_kind_colour(paint.theme, file.kind));
        paint.text.draw_text_styled(
            paint.scene,
            paint.text.elide_to_width_style(file.path, path_style,
                                            layout.content_width - path_room_cut),
            {layout.content_left + path_offset, top}, path_style, paint.theme.text);
        const std::string counts = fmt::format("+{} -{}", file.additions, file.deletions);
        const orvo_ui::TextSize size = paint.text.measure_styled(counts, counts_style);
        const double line = paint.text.measure_styled("", path_style).height;
        paint.text.draw_text_styled(
            paint.scene, counts,
            {area.right() - right_inset - size.width, top + (line - size.height) / 2}, counts_style,
            paint.theme.secondary_text);
    }
}

} // namespace

double paint_commit_detail(const PaintContext& paint, const orvo_ui::Rect& area,
                           const CommitSummary* commit, double scroll) {
    paint.scene.fill_rect(area, paint.theme.surface);
    if (!commit)
        return 0;
    paint.scene.stroke_line({area.x + 0.5, area.y}, {area.x + 0.5, area.bottom()}, 1,
                            orvo_ui::surface::edge_on(paint.theme, paint.theme.surface));
    paint.scene.push_clip(area);

    const double wrap_width = detail_content_width(area);
    const double summary_height =
        paint.text.measure_wrapped(commit->summary, summary_style, wrap_width).height;
    const double message_height =
        commit->body.empty()
            ? 0
            : paint.text.measure_wrapped(commit->body, message_style, wrap_width).height;
    const std::vector<DetailRow> rows = commit_detail_rows(*commit);
    const double content =
        commit_detail_layout(area, 0, summary_height, rows.size(), message_height)
            .content_height(commit->files.size());
    const double shown = orvo_ui::scrolling::clamp(scroll, content, area.h);
    const CommitDetailLayout layout =
        commit_detail_layout(area, shown, summary_height, rows.size(), message_height);

    paint.text.draw_wrapped(paint.scene, commit->summary, {layout.content_left, layout.summary_top},
                            summary_style, layout.content_width, paint.theme.text);
    paint_author(paint, layout, *commit);
    paint_rows(paint, layout, rows);
    paint.scene.stroke_line({layout.content_left, layout.separator_y},
                            {layout.separator_right, layout.separator_y}, 1,
                            orvo_ui::surface::edge_on(paint.theme, paint.theme.surface));
    if (!commit->body.empty())
        paint.text.draw_wrapped(paint.scene, commit->body,
                                {layout.content_left, layout.message_top}, message_style,
                                layout.content_width, paint.theme.body_text);
    paint_files(paint, layout, area, commit->files);
    orvo_ui::scrolling::paint_bar(paint.scene, paint.theme, area, shown, content, area.h);
    paint.scene.pop_clip();
    return content;
}

} // namespace git_client::ui
