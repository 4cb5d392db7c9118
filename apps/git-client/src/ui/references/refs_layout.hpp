// Geometry of the Branches & Remotes screen: the top bar with its buttons and branch input,
// the four cards and the rows inside them. Pure arithmetic, so tests check it without pixels.
#pragma once

#include "orvo_ui/base/geometry.hpp"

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
};
// Two columns and two rows below the top bar.
[[nodiscard]] RefsCards refs_cards(const orvo_ui::Rect& area);

// Top of a card's row at `index`; nothing when the row would not fit above the card's bottom.
[[nodiscard]] std::optional<double> card_row_top(const orvo_ui::Rect& card, size_t index,
                                                 double pitch);
// Where the rows of a card start.
[[nodiscard]] double card_rows_top(const orvo_ui::Rect& card);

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
