/*
 * Paints the selected commit's detail: the summary, the author with an avatar, the labelled rows,
 * a separator, the message and the changed files, each placed by `commit_detail_layout`.
 * `paint_commit_detail` first lays the content out unscrolled to learn its full height. It then
 * clamps the scroll against that height and lays the content out again at the clamped offset
 * before painting. It clears `HistoryMemory` first and then records each file row it draws, along
 * with the files' offset and pitch, so presses only see rows of this frame. The heading, note,
 * count and title helpers build plain strings.
 */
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
// Horizontal layout of a file row: the path starts this far right of the kind letter, keeps this
// gap before the line counts, and the counts end this far inside the area's right edge.
constexpr double path_offset = 18;
constexpr double path_counts_gap = 12;
constexpr double right_inset = 20;
// The height of a file row's text line, which the row centres.
constexpr double row_line = 16;

// The avatar colour is picked from the author's email, so one address keeps one colour. The name
// and email are each elided to the room from their left edge to the content's right edge.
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
    // Values share one column `label_column` right of the labels and are elided to the room left
    // before the content's right edge; the labels are drawn as they are.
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

// The cursor row is covered with the theme's lift at this strength, with an accent bar this wide
// along its left edge.
constexpr double selection_lift = 0.72;
constexpr double selection_bar_width = 3;

// The whole row of a file whose text line starts at `top`: what a press and the cursor take.
orvo_ui::Rect file_row_rect(const orvo_ui::Rect& area, double top) {
    // Centres the 16-high text line inside the 24-high pitch: a line whose top is 100 gives a row
    // from 96 to 120.
    return {area.x, top - (detail_file_pitch - row_line) / 2, area.w, detail_file_pitch};
}

void paint_file_row(const PaintContext& paint, const CommitDetailLayout& layout,
                    const orvo_ui::Rect& area, const CommitFile& file, double top, bool cursor) {
    if (cursor) {
        const orvo_ui::Rect row = file_row_rect(area, top);
        paint.scene.fill_rect(row, paint.theme.lift(selection_lift));
        paint.scene.fill_rect({row.x, row.y, selection_bar_width, row.h}, paint.theme.accent);
    }
    paint.text.draw_text_styled(paint.scene, badge(file.kind), {layout.content_left, top},
                                letter_style, change_kind_colour(paint.theme, file.kind));
    const std::string counts = file_counts(file);
    const orvo_ui::TextSize size = paint.text.measure_styled(counts, counts_style);
    // The counts are measured first and drawn whole; the path gets what remains between its left
    // edge and the counts, less the gap. For example, a 300-wide area at x 0 with 40-wide counts
    // leaves 300 − 20 − 40 − 12 − 38 = 190.
    const double path_room = area.right() - right_inset - size.width - path_counts_gap -
                             (layout.content_left + path_offset);
    // The file's name tells the files apart: its folders give way first.
    paint.text.draw_text_styled(
        paint.scene, paint.text.elide_path_middle(file_title(file), path_style, path_room),
        {layout.content_left + path_offset, top}, path_style, paint.theme.text);
    const double line = paint.text.measure_styled("", path_style).height;
    // The counts, in a smaller code face, are centred on the height of the path's line so both
    // read on one baseline band.
    paint.text.draw_text_styled(
        paint.scene, counts,
        {area.right() - right_inset - size.width, top + (line - size.height) / 2}, counts_style,
        paint.theme.secondary_text);
}

// The rows after the heading: the files, then the note while they are read or cannot be.
size_t section_rows(const DetailFiles& files) {
    // One extra row when `files_note` has text, so the note takes its own pitch below the last
    // file and counts towards the content height.
    const size_t listed = files.changes ? files.changes->files.size() : 0;
    return listed + (files_note(files.changes) ? 1 : 0);
}

void paint_files(const PaintContext& paint, const CommitDetailLayout& layout,
                 const orvo_ui::Rect& area, const CommitSummary& commit, const DetailFiles& files,
                 HistoryMemory& memory) {
    paint.text.draw_text(paint.scene, files_heading(commit, files.changes),
                         {layout.content_left, layout.files_top}, 12, paint.theme.secondary_text);
    const size_t listed = files.changes ? files.changes->files.size() : 0;
    // Only the rows in view are drawn: a commit can change tens of thousands of files.
    const double above = area.top() - layout.file_top(0);
    const size_t first =
        above > 0 ? std::min(listed, static_cast<size_t>(above / detail_file_pitch)) : size_t{0};
    for (size_t i = first; i < listed; ++i) {
        const double top = layout.file_top(i);
        // Rows are recorded in memory only as they are drawn, so a press can reach only a row that
        // was visible in this frame.
        if (top > area.bottom())
            break;
        paint_file_row(paint, layout, area, files.changes->files[i], top, files.cursor == i);
        memory.file_rows.push_back({i, file_row_rect(area, top)});
    }
    if (const std::optional<std::string> note = files_note(files.changes)) {
        // A read failure shows its note in the deleted colour; the reading and empty notes are
        // muted.
        const bool failed = files.changes && files.changes->failure;
        paint.text.draw_text(paint.scene, *note, {layout.content_left, layout.file_top(listed)}, 12,
                             failed ? paint.theme.deleted : paint.theme.muted_text);
    }
}

} // namespace

std::string files_heading(const CommitSummary& commit, const CommitChangesView* changes) {
    // Only a complete, successful read gives a count; while reading or after a failure the heading
    // stays generic. A merge with three files reads "3 changed files · merge, against its first
    // parent" followed by the first seven characters of that parent's id.
    if (!changes || !changes->complete || changes->failure)
        return "Changed files";
    const size_t count = changes->files.size();
    std::string heading =
        count == 1 ? std::string("1 changed file") : fmt::format("{} changed files", count);
    if (changes->parent_count > 1 && !commit.parents.empty())
        heading += fmt::format(" · merge, against its first parent {}",
                               std::string_view(commit.parents.front()).substr(0, 7));
    return heading;
}

// Checked in this order: no view yet, a failure, an incomplete read, then an empty list. A
// complete list with files has no note.
std::optional<std::string> files_note(const CommitChangesView* changes) {
    if (!changes)
        return "Reading the changed files…";
    if (changes->failure)
        return fmt::format("Could not read the changed files: {}", *changes->failure);
    if (!changes->complete)
        return "Reading more files…";
    if (changes->files.empty())
        return "No files changed";
    return std::nullopt;
}

std::string file_counts(const CommitFile& file) {
    if (file.binary)
        return "binary";
    return fmt::format("+{} −{}", file.additions, file.deletions);
}

std::string file_title(const CommitFile& file) {
    if (file.old_path)
        return fmt::format("{} → {}", *file.old_path, file.path);
    return file.path;
}

double paint_commit_detail(const PaintContext& paint, const orvo_ui::Rect& area,
                           const CommitSummary* commit, const DetailFiles& files, double scroll,
                           HistoryMemory& memory) {
    // Cleared before the early return, so a detail without a commit leaves no stale rows for
    // presses to hit.
    memory.file_rows.clear();
    paint.scene.fill_rect(area, paint.theme.surface);
    if (!commit)
        return 0;
    paint.scene.stroke_line({area.x + 0.5, area.y}, {area.x + 0.5, area.bottom()}, 1,
                            orvo_ui::surface::edge_on(paint.theme, paint.theme.surface));
    paint.scene.push_clip(area);

    const double wrap_width = detail_content_width(area);
    // The wrapped heights are measured before any layout, since every block below the summary and
    // message is placed from them.
    const double summary_height =
        paint.text.measure_wrapped(commit->summary, summary_style, wrap_width).height;
    const double message_height =
        commit->body.empty()
            ? 0
            : paint.text.measure_wrapped(commit->body, message_style, wrap_width).height;
    const std::vector<DetailRow> rows = commit_detail_rows(*commit);
    const size_t file_rows = files.shown ? section_rows(files) : 0;
    // The layout at scroll 0 serves only to give the content height, which the scroll is clamped
    // against. The second layout uses the clamped offset, so a scroll past the end paints at the
    // last valid position.
    const CommitDetailLayout unscrolled =
        commit_detail_layout(area, 0, summary_height, rows.size(), message_height);
    const double content = unscrolled.content_height(file_rows);
    const double shown = orvo_ui::scrolling::clamp(scroll, content, area.h);
    const CommitDetailLayout layout =
        commit_detail_layout(area, shown, summary_height, rows.size(), message_height);
    // Taken from the unscrolled layout and relative to the area's top: the top of the first file's
    // row, 4 above its text line. It therefore does not change with the scroll.
    memory.files_top = file_row_rect(area, unscrolled.file_top(0)).y - area.y;
    memory.file_pitch = detail_file_pitch;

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
    if (files.shown)
        paint_files(paint, layout, area, *commit, files, memory);
    orvo_ui::scrolling::paint_bar(paint.scene, paint.theme, area, shown, content, area.h);
    paint.scene.pop_clip();
    // The full height is returned even when the scroll shows only part of it, so the caller can
    // bound later scrolling.
    return content;
}

} // namespace git_client::ui
