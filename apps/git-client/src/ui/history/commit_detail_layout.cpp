/*
 * Builds a commit's labelled detail rows and readable date, and computes where each block of the
 * detail sits. `commit_detail_layout` stacks the summary, the avatar row, the labelled rows, the
 * separator, the message and the files heading from the area's top, each separated by the fixed
 * gaps here and shifted up by the scroll. `row_top`, `file_top` and `content_height` derive
 * further positions and the total height from that stack.
 */
#include "ui/history/commit_detail_layout.hpp"

#include "core/text.hpp"

#include <ctime>
#include <fmt/format.h>

namespace git_client::ui {
namespace {

constexpr double content_inset = 20;
constexpr double summary_gap = 14;
constexpr double avatar_size = 32;
constexpr double author_left = 42;
constexpr double email_offset = 17;
constexpr double rows_offset = 44; // from the top of the avatar row
constexpr double label_column = 70;
constexpr double row_pitch = 22;
constexpr double separator_gap = 8;
constexpr double message_gap = 14;
constexpr double files_gap = 18;
constexpr size_t long_id_length = 12;

std::string joined(const std::vector<std::string>& parts) {
    return fmt::format("{}", fmt::join(parts, ", "));
}

} // namespace

std::vector<DetailRow> commit_detail_rows(const CommitSummary& commit) {
    std::vector<DetailRow> rows;
    // The id is cut to 12 characters and the parents to `short_id`; both rows use the code face.
    rows.push_back({"commit", commit.id.substr(0, long_id_length), true});
    rows.push_back({"date", format_commit_date(commit.time), false});
    if (!commit.parents.empty()) {
        std::vector<std::string> ids;
        for (const std::string& parent : commit.parents)
            ids.push_back(short_id(parent));
        rows.push_back({"parents", joined(ids), true});
    }
    if (!commit.refs.empty()) {
        std::vector<std::string> names;
        for (const RefLabel& ref : commit.refs)
            names.push_back(ref.name);
        rows.push_back({"refs", joined(names), false});
    }
    return rows;
}

std::string format_commit_date(int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    // `localtime_r` fills the local struct rather than a shared static buffer; if the seconds
    // cannot be converted, the date is empty.
    if (!localtime_r(&time, &local))
        return {};
    // `tm_year` counts from 1900 and `tm_mon` from 0, hence the additions.
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}", local.tm_year + 1900, local.tm_mon + 1,
                       local.tm_mday, local.tm_hour, local.tm_min);
}

double CommitDetailLayout::row_top(size_t row) const {
    return rows_top + row_pitch * static_cast<double>(row);
}

double CommitDetailLayout::file_top(size_t file) const {
    // Files start one pitch below the heading: with `files_top` at 400, file 0's line sits at 424
    // and file 2's at 472.
    return files_top + detail_file_pitch * static_cast<double>(file + 1);
}

double CommitDetailLayout::content_height(size_t files) const {
    const double end = files == 0 ? message_bottom : file_top(files - 1) + detail_file_pitch;
    // Measured from the content's top (`summary_top` less the inset) to the end of the last file,
    // or to the message's bottom with no files, plus a bottom margin equal to the top inset.
    return end - (summary_top - content_inset) + content_inset;
}

double detail_content_width(const orvo_ui::Rect& area) {
    return area.w - 2 * content_inset;
}

CommitDetailLayout commit_detail_layout(const orvo_ui::Rect& area, double scroll,
                                        double summary_height, size_t rows, double message_height) {
    CommitDetailLayout layout;
    layout.content_left = area.x + content_inset;
    layout.content_width = detail_content_width(area);
    layout.summary_top = area.y + content_inset - scroll;
    const double avatar_top = layout.summary_top + summary_height + summary_gap;
    layout.avatar = {layout.content_left, avatar_top, avatar_size, avatar_size};
    layout.author_name = {layout.content_left + author_left, avatar_top};
    layout.author_email = {layout.author_name.x, avatar_top + email_offset};
    layout.rows_top = avatar_top + rows_offset;
    layout.value_left = layout.content_left + label_column;
    layout.separator_y = layout.rows_top + row_pitch * static_cast<double>(rows) + separator_gap;
    layout.separator_right = area.right() - content_inset;
    layout.message_top = layout.separator_y + message_gap;
    layout.message_bottom = layout.message_top + message_height;
    // Without a message the files heading takes the message's place under the separator, with no
    // extra gap.
    layout.files_top = message_height > 0 ? layout.message_bottom + files_gap : layout.message_top;
    return layout;
}

} // namespace git_client::ui
