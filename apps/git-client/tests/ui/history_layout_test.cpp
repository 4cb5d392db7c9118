#include "ui/history/history_layout.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace git_client::ui {
namespace {

using orvo_ui::Rect;

// Line heights close to the interface face's, and the theme's small padding.
constexpr CommitListFonts fonts{15, 16, 15, 4};
const CommitListMetrics metrics = commit_list_metrics(fonts);
const Rect list{100, 50, 400, 300};

TEST(HistoryLayout, GraphColumnHoldsAtLeastOneLane) {
    EXPECT_EQ(graph_column_width(0), 18 + 16 + 8);
    EXPECT_EQ(graph_column_width(1), 18 + 16 + 8);
    EXPECT_EQ(graph_column_width(3), 3 * 18 + 16 + 8);
    EXPECT_EQ(text_left(list, 1), 100 + 42 + 6);
    EXPECT_EQ(lane_x(list, 0), 100 + 16 + 9);
    EXPECT_EQ(lane_x(list, 2), 100 + 16 + 9 + 36);
}

TEST(HistoryLayout, RowHeightGrowsWithTheFontsButNotBelow68) {
    EXPECT_EQ(metrics.chip_height, 18);
    EXPECT_EQ(metrics.row_height, 68);
    EXPECT_EQ(metrics.row_gap, 4);
    const CommitListMetrics large = commit_list_metrics({20, 22, 19, 4});
    EXPECT_EQ(large.chip_height, 22.5);
    EXPECT_EQ(large.row_height, 9 + 22.5 + 3 + 22 + 2 + 19 + 4);
}

TEST(HistoryLayout, RowsFollowEachOtherAndScrollUp) {
    EXPECT_EQ(commit_row_rect(list, 0, metrics, 0), (Rect{100, 50, 400, 68}));
    EXPECT_EQ(commit_row_rect(list, 10, metrics, 2), (Rect{100, 50 - 10 + 2 * 72, 400, 68}));
    EXPECT_EQ(commit_row_centre_y(list, 0, metrics, 1), 50 + 72 + 34);
}

TEST(HistoryLayout, VisibleRowsAreThoseOverlappingTheList) {
    struct Case {
        double scroll;
        size_t count;
        RowRange expected;
    };
    const Case cases[] = {
        {0, 0, {0, 0}},           {0, 3, {0, 3}},
        {0, 400, {0, 5}},  // 300 / 72 → rows 0..4 (row 4 starts at 288)
        {66, 400, {0, 6}}, // row 0 still shows its last 2 pixels
        {68, 400, {1, 6}}, // row 0 has just left
        {28700, 400, {398, 400}}, {99999, 400, {400, 400}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(visible_rows(list, c.scroll, metrics, c.count), c.expected)
            << "scroll " << c.scroll << ", " << c.count << " rows";
}

TEST(HistoryLayout, ScrollLimitLeavesEightPixelsBelowTheLastRow) {
    EXPECT_EQ(max_history_scroll(72, 10, 300), 72 * 10 + 8 - 300);
    EXPECT_EQ(max_history_scroll(72, 3, 300), 0);
    EXPECT_EQ(max_history_scroll(0, 400, 300), 0) << "before the first frame";
}

TEST(HistoryLayout, EdgesAreStraightInOneLaneAndCurveBetweenLanes) {
    const EdgeCurve straight = edge_curve(list, 0, metrics, {0, 1, 2, 1});
    EXPECT_TRUE(straight.straight);
    EXPECT_EQ(straight.from, (orvo_ui::Point{lane_x(list, 1), 50 + 34}));
    EXPECT_EQ(straight.to, (orvo_ui::Point{lane_x(list, 1), 50 + 2 * 72 + 34}));

    const EdgeCurve curve = edge_curve(list, 0, metrics, {0, 1, 1, 3});
    EXPECT_FALSE(curve.straight);
    const double mid_y = (curve.from.y + curve.to.y) / 2;
    EXPECT_EQ(curve.control_1, (orvo_ui::Point{lane_x(list, 1), mid_y}));
    EXPECT_EQ(curve.control_2, (orvo_ui::Point{lane_x(list, 3), mid_y}));
}

TEST(HistoryLayout, AnEdgeIsDrawnWhileItsSpanMeetsTheList) {
    struct Case {
        double scroll;
        GraphEdge edge;
        bool meets;
    };
    const Case cases[] = {
        {0, {0, 0, 1, 0}, true},    {0, {0, 0, 300, 0}, true}, // a long edge crosses the view
        {0, {3, 0, 4, 1}, true}, // row 3's centre is the last one inside
        {0, {4, 0, 5, 0}, false},   {0, {10, 0, 11, 0}, false},
        {100, {0, 0, 1, 0}, true}, // row 1's centre is 6 pixels below the top
        {107, {0, 0, 1, 0}, false}, {2000, {0, 0, 1, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(centre_span(list, c.scroll, metrics).meets(c.edge), c.meets)
            << "scroll " << c.scroll << ", rows " << c.edge.from_row << "-" << c.edge.to_row;
        const EdgeCurve curve = edge_curve(list, c.scroll, metrics, c.edge);
        EXPECT_EQ(curve.to.y >= list.top() && curve.from.y <= list.bottom(), c.meets)
            << "the span test agrees with the drawn curve";
    }
}

TEST(HistoryLayout, SummarySitsBelowTheChipsOrTakesTheirPlace) {
    const Rect row = commit_row_rect(list, 0, metrics, 0);
    const CommitRowLayout plain = commit_row_layout(row, 150, metrics, fonts, false, 50);
    const CommitRowLayout chips = commit_row_layout(row, 150, metrics, fonts, true, 50);
    EXPECT_EQ(plain.summary.y, row.y + 10);
    EXPECT_EQ(chips.summary.y, row.y + 9 + 18 + 3);
    EXPECT_EQ(chips.author.y, chips.summary.y + 16 + 2);
    EXPECT_EQ(chips.short_id, (orvo_ui::Point{500 - 14 - 50, row.y + 10}));
    EXPECT_EQ(chips.summary_width, 500 - 14 - 50 - 8 - 150);

    const CommitRowLayout cramped = commit_row_layout(row, 480, metrics, fonts, false, 50);
    EXPECT_EQ(cramped.summary_width, 12) << "the summary keeps a minimum room";
}

TEST(HistoryLayout, SeparatorsRunOnThePixelGridInTheGapBelowARow) {
    const Segment line = row_separator({100, 50.3, 400, 68}, metrics);
    EXPECT_EQ(line.from, (orvo_ui::Point{108, 120.5}));
    EXPECT_EQ(line.to, (orvo_ui::Point{492, 120.5}));
}

TEST(HistoryLayout, ChipsStopAtTheShortIdAndTheFirstOneShrinks) {
    const std::vector<double> widths = {60, 40, 50, 30};
    struct Case {
        double limit;
        std::vector<ChipSlot> expected;
    };
    const Case cases[] = {
        {1000, {{0, 0, 60, false}, {1, 66, 40, false}, {2, 112, 50, false}, {3, 168, 30, false}}},
        {198, {{0, 0, 60, false}, {1, 66, 40, false}, {2, 112, 50, false}, {3, 168, 30, false}}},
        {197, {{0, 0, 60, false}, {1, 66, 40, false}, {2, 112, 50, false}}},
        {150, {{0, 0, 60, false}, {1, 66, 40, false}}},
        {60, {{0, 0, 60, false}}},
        {45, {{0, 0, 45, true}}},
        {10, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(place_chips(widths, 0, c.limit), c.expected) << "limit " << c.limit;
}

} // namespace
} // namespace git_client::ui
