// Colours by role and the few spacing values that every screen shares, in a light and a dark
// variant.
#pragma once

#include "orvo_ui/base/color.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace orvo_ui {

enum class ThemeName : uint8_t { Light, Dark };

// "light" or "dark"; nothing for any other text.
[[nodiscard]] std::optional<ThemeName> theme_name_from_text(std::string_view text);

struct Theme {
    ThemeName name = ThemeName::Light;

    Color background;     // window background, behind panes and lists
    Color surface;        // panes, bars, detail views
    Color raised;         // cards and controls that sit on a surface
    Color text;           // primary text
    Color secondary_text; // labels, metadata
    Color muted_text;     // ids, empty-list notes
    Color body_text;      // long texts such as commit messages; plain code
    Color accent;         // selection, primary buttons, current items
    Color on_accent;      // text and glyphs on the accent colour
    Color added;          // additions, staged-to-be, success
    Color modified;       // modifications, tags, numbers in code
    Color deleted;        // deletions, destructive actions, error messages
    Color added_words;    // behind the changed words of an added line, over its tint
    Color deleted_words;  // behind the changed words of a deleted line, over its tint
    Color danger;         // fill of destructive buttons: deep enough for white text
    Color info;           // renames, hunk headers, types in code
    Color highlight;      // keywords in code
    Color preprocessor;   // preprocessor lines, imports and attributes in code
    Color border;         // separators between columns, input outlines
    Color graph_1;        // commit graph lanes beyond the status colours
    Color graph_2;
    Color empty_tile;     // the icon tile of empty states; local branch chips
    Color text_selection; // behind selected text in inputs
    Color shadow;         // under cards
    Color scrim;          // over the content while an overlay slides over it, at full reveal
    std::array<Color, 6> categorical_colors; // avatars and other colour-by-hash uses

    double pane_padding = 14;   // inner padding of panes and boxes
    double small_padding = 4;   // around small controls, between list rows
    double small_gap = 8;       // between an icon and its text
    double spacing = 6;         // between neighbouring buttons
    double min_text_width = 48; // below this, optional texts are left out

    [[nodiscard]] static Theme light();
    [[nodiscard]] static Theme dark();
    [[nodiscard]] static Theme named(ThemeName name);

    // A colour moved towards the primary text colour, which lightens it in the dark theme and
    // darkens it in the light one. Amount 1 is a clearly visible step (selected rows, chips);
    // 0.35 is a faint one (separators inside lists).
    [[nodiscard]] Color lift(Color base, double amount) const;
    // The surface colour lifted.
    [[nodiscard]] Color lift(double amount) const { return lift(surface, amount); }

    // One of the six categorical colours; any index is taken modulo 6.
    [[nodiscard]] Color categorical(size_t index) const {
        return categorical_colors[index % categorical_colors.size()];
    }
};

} // namespace orvo_ui
