// Geometry of the Branches & Remotes screen: the top bar with its buttons and branch input,
// the four cards and the rows inside them. Pure arithmetic, so tests check it without pixels.
#pragma once

#include "orvo_ui/base/geometry.hpp"
#include "orvo_ui/widgets/scroll_bar.hpp"

#include <array>
#include <cstddef>
#include <optional>

namespace git_client::ui {

inline constexpr double refs_bar_height = 56;
inline constexpr double branch_row_pitch = 26;
inline constexpr double stash_row_pitch = 26;
inline constexpr double remote_row_pitch = 40;

struct RefsTopBarLayout {
    orvo_ui::Rect bar;
    orvo_ui::Point head_label;
    orvo_ui::Point tracking_line;
    double label_width = 0;                      // room of both texts before the controls
    std::array<orvo_ui::Rect, 3> remote_buttons; // Fetch, Pull, Push
    orvo_ui::Rect branch_input;                  // empty when left out
    orvo_ui::Rect branch_button;                 // empty when left out
};

// `label_widths`: "Fetch", "Pull", "Push" at the buttons' text style. `branch_controls`: a real
// repository is open, so the new branch input and its button have a place.
[[nodiscard]] RefsTopBarLayout refs_top_bar_layout(const orvo_ui::Rect& area,
                                                   const std::array<double, 3>& label_widths,
                                                   bool branch_controls);

struct RefsCards {
    orvo_ui::Rect branches;
    orvo_ui::Rect tags;
    orvo_ui::Rect stashes;
    orvo_ui::Rect remotes;

    // In the order of `ScrollOffsets::cards`.
    [[nodiscard]] std::array<orvo_ui::Rect, 4> in_order() const {
        return {branches, tags, stashes, remotes};
    }
};
// Two columns below the top bar, each with a card above another. A card whose rows need less
// than half of its column gets just the height it needs and the other card the rest; when both
// would fit, the lower one is kept to its need and the upper one takes the slack. `needed` holds
// the full heights the cards' contents ask for (`refs_card_height`), in the order of `in_order`.
[[nodiscard]] RefsCards refs_cards(const orvo_ui::Rect& area, const std::array<double, 4>& needed);

// The height of a card that shows `rows` rows of `pitch` whole: header, padding and the rows,
// with room for one row (or the note of an empty card) at least.
[[nodiscard]] double refs_card_height(size_t rows, double pitch);
// Where a card's filter shows: a box at the right end of its header.
[[nodiscard]] orvo_ui::Rect card_filter_box(const orvo_ui::Rect& card);
// The part of a card below its header, where the rows scroll and are clipped.
[[nodiscard]] orvo_ui::Rect card_body(const orvo_ui::Rect& card);
// The height of `rows` rows of `pitch` with the body's padding above and below them: what the
// body scrolls through.
[[nodiscard]] double card_content_height(size_t rows, double pitch);
// Top of the row at `index` in a body scrolled by `offset`, wherever that lands.
[[nodiscard]] double card_row_top(const orvo_ui::Rect& body, size_t index, double pitch,
                                  double offset);

// The rows of a card that are at least partly inside a body of `viewport` height scrolled by
// `offset`.
using RowSpan = orvo_ui::scrolling::RowSpan;
[[nodiscard]] RowSpan rows_in_view(size_t count, double pitch, double offset, double viewport);

struct BranchRowLayout {
    orvo_ui::Point dot;
    orvo_ui::Point name;
    double name_width = 0;
    double id_right = 0;         // the short id ends here
    orvo_ui::Point delete_glyph; // top-left of "✕"
    orvo_ui::Rect delete_hit;    // empty without "✕"
    orvo_ui::Rect checkout_hit;  // empty for the current branch
};
[[nodiscard]] BranchRowLayout branch_row_layout(const orvo_ui::Rect& card, double top,
                                                bool deletable, bool checkout,
                                                double delete_glyph_width);

// The hit rectangle of a stash row's "Apply" that starts at `apply_left`.
[[nodiscard]] orvo_ui::Rect apply_hit(const orvo_ui::Rect& card, double top, double apply_left);

} // namespace git_client::ui
