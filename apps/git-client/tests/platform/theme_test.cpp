/*
 * Checks the colour rules of the light and dark themes, then the rectangle geometry that layout
 * rests on. The colour tests loop over both themes and tag each failure with the theme's name.
 * They cover contrast floors for every text and status colour, distance between preprocessor and
 * change colours, the direction of lift and edges, and how far the scrim may dim a pane. The Rect
 * tests pin down the half-open `contains`, clamped insets and splits that never leave their
 * rectangle.
 */
#include "orvo_ui/base/geometry.hpp"
#include "orvo_ui/widgets/surface.hpp"
#include "orvo_ui/widgets/theme.hpp"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using orvo_ui::contrast_ratio;
using orvo_ui::Rect;
using orvo_ui::Theme;

// Three contrast floors apply: 7 for the main text roles, 4.5 for secondary text, accent labels
// and status colours, and 3 for muted text. Each ratio is taken against the backdrop the colour is
// drawn on.
TEST(Theme, BothThemesKeepTextReadable) {
    for (const Theme& theme : {Theme::light(), Theme::dark()}) {
        const char* name = theme.name == orvo_ui::ThemeName::Light ? "light" : "dark";
        EXPECT_GE(contrast_ratio(theme.text, theme.background), 7) << name;
        EXPECT_GE(contrast_ratio(theme.text, theme.surface), 7) << name;
        EXPECT_GE(contrast_ratio(theme.body_text, theme.surface), 7) << name;
        EXPECT_GE(contrast_ratio(theme.secondary_text, theme.surface), 4.5) << name;
        EXPECT_GE(contrast_ratio(theme.secondary_text, theme.background), 4.5) << name;
        EXPECT_GE(contrast_ratio(theme.muted_text, theme.surface), 3) << name;
        EXPECT_GE(contrast_ratio(theme.on_accent, theme.accent), 4.5) << name;
        EXPECT_GE(contrast_ratio(theme.on_accent, theme.danger), 4.5) << name;
        // Every status and syntax colour here is drawn as text on the surface, so each gets the
        // 4.5 floor.
        for (const orvo_ui::Color status : {theme.added, theme.modified, theme.deleted, theme.info,
                                            theme.highlight, theme.preprocessor})
            EXPECT_GE(contrast_ratio(status, theme.surface), 4.5) << name;
    }
}

// Largest difference of one channel: colours that tell things apart differ clearly in at least
// one of them.
int channel_distance(orvo_ui::Color a, orvo_ui::Color b) {
    // The result is the single widest channel gap, not a sum. For example, (200,10,10) against
    // (180,90,20) gives max(20, 80, 10) = 80, which passes the 64 bound below.
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Preprocessor lines sit beside added, deleted and modified lines, so the preprocessor colour must
// be at least 64 away from each of them in some channel.
TEST(Theme, PreprocessorCodeDoesNotReadAsAChange) {
    for (const Theme& theme : {Theme::light(), Theme::dark()})
        for (const orvo_ui::Color change : {theme.added, theme.deleted, theme.modified})
            EXPECT_GE(channel_distance(theme.preprocessor, change), 64)
                << (theme.name == orvo_ui::ThemeName::Light ? "light" : "dark");
}

TEST(Theme, LiftAndEdgesMoveTowardsTheText) {
    for (const Theme& theme : {Theme::light(), Theme::dark()}) {
        const double surface = theme.surface.luminance();
        // The sign is +1 when the text is brighter than the surface and -1 otherwise. Multiplying
        // each luminance shift by it lets one pair of checks serve both themes.
        const double towards_text = theme.text.luminance() > surface ? 1 : -1;
        const double faint = theme.lift(0.35).luminance() - surface;
        const double clear = theme.lift(0.72).luminance() - surface;
        // A lift of 0.35 must already move the surface towards the text, and 0.72 must move it
        // further the same way.
        EXPECT_GT(faint * towards_text, 0);
        EXPECT_GT(clear * towards_text, faint * towards_text);
        EXPECT_EQ(theme.lift(0), theme.surface);
        EXPECT_GT(contrast_ratio(orvo_ui::surface::edge_on(theme, theme.surface), theme.surface),
                  1.15);
        // Index 7 gives the same colour as index 1, so the categorical palette repeats.
        EXPECT_EQ(theme.categorical(7), theme.categorical(1));
    }
}

// What the scrim leaves of a pane behind it: dimmed enough to set the overlay apart, never so
// dark that the light theme turns black.
TEST(Theme, TheScrimDimsWithoutBlackingOut) {
    for (const Theme& theme : {Theme::light(), Theme::dark()}) {
        const char* name = theme.name == orvo_ui::ThemeName::Light ? "light" : "dark";
        // The scrim's alpha as a fraction. Mixing a colour with the scrim's opaque colour by that
        // fraction models the scrim drawn over it.
        const double opacity = theme.scrim.alpha_f();
        const orvo_ui::Color dimmed_surface =
            orvo_ui::mix(theme.surface, theme.scrim.with_alpha(255), opacity);
        const orvo_ui::Color dimmed_text =
            orvo_ui::mix(theme.text, theme.scrim.with_alpha(255), opacity);
        // The dimmed pane must differ from the bare surface by at least 1.1. Text under the scrim
        // must still reach 4.5 against it.
        EXPECT_GE(contrast_ratio(theme.surface, dimmed_surface), 1.1) << name;
        EXPECT_GE(contrast_ratio(dimmed_text, dimmed_surface), 4.5) << name;
        if (theme.name == orvo_ui::ThemeName::Light) {
            EXPECT_GT(dimmed_surface.luminance(), 0.4) << "the light theme stays light";
        }
    }
}

TEST(Rect, ContainsIsHalfOpenAndEmptyRectanglesMatchNothing) {
    // The fields are x, y, width and height: this spans x from 10 up to 30 and y from 10 up to 20.
    const Rect r{10, 10, 20, 10};
    EXPECT_TRUE(r.contains({10, 10}));
    EXPECT_TRUE(r.contains({29.9, 19.9}));
    // Right and bottom edges are excluded: x = 30 and y = 20 fall outside, while 29.9 and 19.9
    // fall inside.
    EXPECT_FALSE(r.contains({30, 15}));
    EXPECT_FALSE(r.contains({15, 20}));
    // Edges are given as left, top, right, bottom. A zero width, or a right edge left of the left
    // edge, yields a rectangle that contains no point.
    EXPECT_FALSE(Rect::from_edges(10, 10, 10, 30).contains({10, 15}));
    EXPECT_FALSE(Rect::from_edges(10, 10, 5, 30).contains({7, 15}));
}

TEST(Rect, InsetsAndSplitsStayInside) {
    // Insetting by 8 horizontally and 4 vertically shrinks each side. Width 100 - 16 = 84 and
    // height 40 - 8 = 32.
    EXPECT_EQ(Rect(0, 0, 100, 40).inset(8, 4), (Rect{8, 4, 84, 32}));
    // An inset larger than half the size collapses the rectangle to zero size at its centre, here
    // (5, 5), instead of going negative.
    EXPECT_EQ(Rect(0, 0, 10, 10).inset(8), (Rect{5, 5, 0, 0}));
    // Asking for 320 of only 100 available gives the left part everything, leaving a zero-width
    // right part at x = 100.
    const auto [left, right] = orvo_ui::split_left({0, 0, 100, 50}, 320);
    EXPECT_EQ(left, (Rect{0, 0, 100, 50}));
    EXPECT_EQ(right, (Rect{100, 0, 0, 50}));
    // The bottom part takes 20 of the 50 in height and starts at y = 30, and the top keeps the
    // remaining 30.
    const auto [top, bottom] = orvo_ui::split_bottom({0, 0, 100, 50}, 20);
    EXPECT_EQ(top, (Rect{0, 0, 100, 30}));
    EXPECT_EQ(bottom, (Rect{0, 30, 100, 20}));
}

} // namespace
