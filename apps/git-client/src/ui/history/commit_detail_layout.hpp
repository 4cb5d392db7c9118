// The commit detail's content as data and geometry: its labelled rows, the readable date and
// where each block sits for given text heights.
#pragma once

#include "orvo_ui/base/geometry.hpp"
#include "repo/model.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace git_client::ui {

struct DetailRow {
    std::string label;
    std::string value;
    bool code = false; // shown in the code face

    bool operator==(const DetailRow&) const = default;
};

// "commit" and "date" always; "parents" and "refs" only when the commit has them.
[[nodiscard]] std::vector<DetailRow> commit_detail_rows(const CommitSummary& commit);

// Seconds since the epoch as local date and time, "2024-06-30 14:20".
[[nodiscard]] std::string format_commit_date(int64_t seconds);

// The step from one changed file's row to the next.
inline constexpr double detail_file_pitch = 24;

// The blocks top to bottom; y values already shifted by the detail scroll.
struct CommitDetailLayout {
    double content_left = 0;
    double content_width = 0;
    double summary_top = 0;
    orvo_ui::Rect avatar;
    orvo_ui::Point author_name;
    orvo_ui::Point author_email;
    double rows_top = 0; // the first labelled row
    double value_left = 0;
    double separator_y = 0;
    double separator_right = 0;
    double message_top = 0;
    double message_bottom = 0; // the message's top when it is empty
    double files_top = 0;      // "Changed files"; the files follow one pitch apart

    [[nodiscard]] double row_top(size_t row) const;
    [[nodiscard]] double file_top(size_t file) const;
    // From the content's top to the end of the last of `files`, with the same margin as above.
    [[nodiscard]] double content_height(size_t files) const;
};

// The width that the summary and the message wrap to.
[[nodiscard]] double detail_content_width(const orvo_ui::Rect& area);

// `summary_height` and `message_height` are the wrapped heights (0 for an empty message).
[[nodiscard]] CommitDetailLayout commit_detail_layout(const orvo_ui::Rect& area, double scroll,
                                                      double summary_height, size_t rows,
                                                      double message_height);

} // namespace git_client::ui
