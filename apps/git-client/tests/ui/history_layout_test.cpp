/*
 * Checks the pure geometry of the commit history list without painting anything. It covers the
 * graph column and its lanes, row metrics and their placement under scroll, which rows and edges
 * are in view, the scroll limit, the lines of text inside a row, separators and ref chips. Each
 * test feeds fixed numbers into one layout function and compares the result with values worked out
 * by hand. The shared metrics give a 68-pixel row and a 72-pixel pitch (row plus its 4-pixel gap),
 * and later tests build on those numbers.
 */
#include "ui/history/history_layout.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace git_client::ui {
namespace {

using orvo_ui::Rect;

// Line heights close to the interface face's, and the theme's small padding.
constexpr CommitListFonts fonts{15, 16, 15, 4};
// Derived once from the fixed fonts; the row-height test pins these to 68-pixel rows with a
// 4-pixel gap, so every 72 below is this pitch.
const CommitListMetrics metrics = commit_list_metrics(fonts);
// Spans x 100 to 500 and y 50 to 350; most expected values below are offsets from these edges.
const Rect list{100, 50, 400, 300};

// A column is the lane count times the full 18-pixel step, plus 16 on the left and 8 on the right;
// zero lanes is sized like one, so an empty graph still gets the 42-pixel column.
TEST(HistoryLayout, GraphColumnHoldsAtLeastOneLane) {
    const GraphColumn one = graph_column(list, 1);
    EXPECT_EQ(graph_column(list, 0).width, 18 + 16 + 8);
    EXPECT_EQ(one.width, 18 + 16 + 8);
    EXPECT_EQ(graph_column(list, 3).width, 3 * 18 + 16 + 8);
    // Text starts 6 pixels past the column: 100 + 42 + 6 = 148.
    EXPECT_EQ(one.text_left(), 100 + 42 + 6);
    // Lane i is centred 9 pixels past the 16-pixel left padding plus i steps, so lane 2 of three
    // sits 2 × 18 = 36 further right.
    EXPECT_EQ(one.lane_x(0), 100 + 16 + 9);
    EXPECT_EQ(graph_column(list, 3).lane_x(2), 100 + 16 + 9 + 36);
}

// The list is 400 wide: the column may take 160 of it, 136 of them for lanes.
TEST(HistoryLayout, AWideGraphNarrowsItsLanesThenClipsThem) {
    struct Case {
        const char* what;
        Rect list;
        uint64_t lanes;
        double step;
        uint64_t shown;
        double width;
    };
    // The 24 in each width is the 16 + 8 padding, and the lanes share 160 − 24 = 136 pixels: seven
    // lanes at 18 take 126, eight get 136 / 8 = 17, seventeen get 8, and past that the step stays
    // 8 and only 136 / 8 = 17 lanes show. In the 60-wide list the 40% share (24) leaves no lane
    // room; the expected 2 lanes at step 8 and width 40 match a room of one full 18-pixel lane.
    const Case cases[] = {
        {"seven lanes fit at full step", list, 7, 18, 7, 7 * 18 + 24},
        {"eight lanes move closer", list, 8, 17, 8, 8 * 17 + 24},
        {"seventeen lanes at the least step", list, 17, 8, 17, 17 * 8 + 24},
        {"forty-two lanes are clipped", list, 42, 8, 17, 17 * 8 + 24},
        {"a list too narrow for its share keeps one lane's room", {0, 0, 60, 300}, 5, 8, 2, 40},
    };
    for (const Case& c : cases) {
        const GraphColumn column = graph_column(c.list, c.lanes);
        EXPECT_EQ(column.step, c.step) << c.what;
        EXPECT_EQ(column.shown_lanes, c.shown) << c.what;
        EXPECT_EQ(column.width, c.width) << c.what;
        // Text follows the narrowed column: it starts 6 pixels after whatever width the column
        // got.
        EXPECT_EQ(column.text_left(), c.list.x + c.width + 6) << c.what;
    }
    // With 42 lanes only lanes 0 to 16 show; the clip ends one pixel before lane_x(16) + 8, where
    // an eighteenth lane would be centred, so the first clipped lane's line is not drawn.
    const GraphColumn clipped = graph_column(list, 42);
    EXPECT_EQ(clipped.clip_right, clipped.lane_x(16) + 8 - 1)
        << "the first clipped lane's line stays out";
    EXPECT_EQ(graph_column(list, 7).clip_right, list.right()) << "nothing to clip";

    // Sweeps widths of 300 and up and 1 to 120 lanes. The 60-wide case is left out because its
    // 40-pixel column is more than 40% of 60.
    for (const double width : {300.0, 480.0, 700.0, 1200.0})
        for (uint64_t lanes = 1; lanes <= 120; ++lanes) {
            const GraphColumn column = graph_column({0, 0, width, 300}, lanes);
            EXPECT_LE(column.width, 0.4 * width) << width << " wide, " << lanes << " lanes";
            EXPECT_LE(column.lane_x(column.shown_lanes - 1), column.clip_right);
        }
}

// The larger fonts trace as 9 + chip 22.5 + 3 + summary 22 + 2 + author 19 + 4 = 81.5. The same
// sum for the default fonts is 9 + 18 + 3 + 16 + 2 + 15 + 4 = 67, which is raised to the 68 floor.
TEST(HistoryLayout, RowHeightGrowsWithTheFontsButNotBelow68) {
    EXPECT_EQ(metrics.chip_height, 18);
    EXPECT_EQ(metrics.row_height, 68);
    EXPECT_EQ(metrics.row_gap, 4);
    const CommitListMetrics large = commit_list_metrics({20, 22, 19, 4});
    EXPECT_EQ(large.chip_height, 22.5);
    EXPECT_EQ(large.row_height, 9 + 22.5 + 3 + 22 + 2 + 19 + 4);
}

// A row's top is list.y minus the scroll plus the row times the 72-pixel pitch, and its height is
// 68. Row 2 at scroll 10 starts at 50 − 10 + 144 = 184. A node sits 26 pixels into a plain row and
// 36 into one with chips, chosen by the last argument.
TEST(HistoryLayout, RowsFollowEachOtherAndScrollUp) {
    EXPECT_EQ(commit_row_rect(list, 0, metrics, 0), (Rect{100, 50, 400, 68}));
    EXPECT_EQ(commit_row_rect(list, 10, metrics, 2), (Rect{100, 50 - 10 + 2 * 72, 400, 68}));
    EXPECT_EQ(commit_node_y(list, 10, metrics, 1, false), 50 - 10 + 72 + 26);
    EXPECT_EQ(commit_node_y(list, 10, metrics, 1, true), 50 - 10 + 72 + 36);
}

TEST(HistoryLayout, VisibleRowsAreThoseOverlappingTheList) {
    struct Case {
        double scroll;
        size_t count;
        RowRange expected;
    };
    // Ranges are half-open. A row counts while any of its 68 pixels overlaps the 300-pixel view.
    // At scroll 28700 the view starts about 398.6 rows in, so row 398 (28656 to 28724) is the
    // first shown. Past the content the range is the empty 400..400.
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
    // Content height is pitch times rows plus 8, and the limit is that height minus the viewport,
    // floored at 0. Three rows (224) in 300 give 0, and a pitch of 0 gives 0 instead of a negative
    // limit.
    EXPECT_EQ(history_content_height(72, 10), 72 * 10 + 8);
    EXPECT_EQ(max_history_scroll(72, 10, 300), 72 * 10 + 8 - 300);
    EXPECT_EQ(max_history_scroll(72, 3, 300), 0);
    EXPECT_EQ(max_history_scroll(0, 400, 300), 0) << "before the first frame";
}

// Rows 0 and 3 carry chips, so their nodes sit lower than those of the plain rows.
std::vector<CommitSummary> rows_with_chips_at_0_and_3() {
    std::vector<CommitSummary> commits(5);
    commits[0].refs = {{"main", RefKind::Local}};
    commits[3].refs = {{"v1", RefKind::Tag}};
    return commits;
}

// Edges are given as from row, from lane, to row, to lane. Equal lanes give a straight segment
// between the two node centres, each at its own row's node height. Different lanes give a cubic
// whose control points both sit at the middle height, one above each end, so the curve leaves and
// arrives vertically.
TEST(HistoryLayout, EdgesRunFromNodeToNode) {
    const auto commits = rows_with_chips_at_0_and_3();
    const GraphColumn column = graph_column(list, 4);
    const EdgeCurve straight = edge_curve(column, list, 0, metrics, {0, 1, 2, 1}, commits);
    EXPECT_TRUE(straight.straight);
    EXPECT_EQ(straight.from,
              (orvo_ui::Point{column.lane_x(1), commit_node_y(list, 0, metrics, 0, true)}));
    EXPECT_EQ(straight.to,
              (orvo_ui::Point{column.lane_x(1), commit_node_y(list, 0, metrics, 2, false)}));

    const EdgeCurve curve = edge_curve(column, list, 0, metrics, {1, 1, 3, 3}, commits);
    EXPECT_FALSE(curve.straight);
    EXPECT_EQ(curve.from.y, commit_node_y(list, 0, metrics, 1, false));
    EXPECT_EQ(curve.to.y, commit_node_y(list, 0, metrics, 3, true));
    const double mid_y = (curve.from.y + curve.to.y) / 2;
    EXPECT_EQ(curve.control_1, (orvo_ui::Point{column.lane_x(1), mid_y}));
    EXPECT_EQ(curve.control_2, (orvo_ui::Point{column.lane_x(3), mid_y}));
}

// Plain nodes sit 26 pixels into their row, nodes below chips 36; the list is 300 high.
TEST(HistoryLayout, AnEdgeIsDrawnWhileItsSpanMeetsTheList) {
    struct Case {
        double scroll;
        GraphEdge edge;
        bool meets;
    };
    // Heights here are measured from the list's top. At scroll 0, row 3's node lies at 216 + 26 =
    // 242 (252 with chips), inside 300, and row 4's at 314, below it. At scroll 100, row 1's top
    // is 72 − 100 = −28, so its chip node is at 8. At 109 that node is at −1, and every node of
    // rows 0 and 1 is above the list.
    const Case cases[] = {
        {0, {0, 0, 1, 0}, true},    {0, {0, 0, 300, 0}, true}, // a long edge crosses the view
        {0, {3, 0, 4, 1}, true}, // row 3's node is the last one that can be inside
        {0, {4, 0, 5, 0}, false},   {0, {10, 0, 11, 0}, false},
        {100, {0, 0, 1, 0}, true}, // a node of row 1 below chips is 8 pixels below the top
        {109, {0, 0, 1, 0}, false}, {2000, {0, 0, 1, 0}, false},
    };
    const GraphColumn column = graph_column(list, 2);
    const std::vector<CommitSummary> plain(12);
    const std::vector<CommitSummary> chips = [] {
        std::vector<CommitSummary> commits(12);
        for (CommitSummary& commit : commits)
            commit.refs = {{"x", RefKind::Local}};
        return commits;
    }();
    for (const Case& c : cases) {
        EXPECT_EQ(node_span(list, c.scroll, metrics).meets(c.edge), c.meets)
            << "scroll " << c.scroll << ", rows " << c.edge.from_row << "-" << c.edge.to_row;
        // meets may accept more than needed but never less: for both plain and chip rows, a curve
        // whose vertical extent overlaps the list must count as meeting.
        for (const std::vector<CommitSummary>* commits : {&plain, &chips}) {
            const EdgeCurve curve = edge_curve(column, list, c.scroll, metrics, c.edge, *commits);
            const bool shows = curve.to.y >= list.top() && curve.from.y <= list.bottom();
            EXPECT_TRUE(c.meets || !shows)
                << "a curve in view is never skipped, scroll " << c.scroll;
        }
    }
}

// 68-pixel rows: chips 18, summary 16, author 15 with gaps of 3 and 2.
TEST(HistoryLayout, EachRowCentresTheLinesItHasAndTheNodeFollowsTheSummary) {
    // Row 1 starts at y 122. With chips, the 54 pixels of lines (18 + 3 + 16 + 2 + 15) centre in
    // 68, leaving 7 above and 7 below.
    const Rect row = commit_row_rect(list, 0, metrics, 1);
    const orvo_ui::Size id{50, 14};
    const CommitRowLayout chips = commit_row_layout(row, 150, metrics, fonts, true, id);
    EXPECT_EQ(chips.chip_top, row.y + 7);
    EXPECT_EQ(chips.summary.y, chips.chip_top + 18 + 3);
    EXPECT_EQ(chips.author.y, chips.summary.y + 16 + 2);
    EXPECT_EQ(row.bottom() - (chips.author.y + 15), 7) << "as much room below as above";
    // The short id is right-aligned 14 pixels in from the right edge at 500, and the chips must
    // stop 8 pixels before it.
    EXPECT_EQ(chips.short_id, (orvo_ui::Point{500 - 14 - 50, chips.chip_top + 2}))
        << "on the chips' line";
    EXPECT_EQ(chips.chip_limit, 500 - 14 - 50 - 8);
    EXPECT_EQ(chips.summary_width, 500 - 14 - 150) << "the summary has its line to itself";

    // Without chips, the 33 pixels of summary and author centre at 17.5, so the summary starts
    // within a pixel of 18 down. The id moves onto the summary's line, which then ends 8 before
    // it: 500 − 14 − 50 − 8 − 150 = 278.
    const CommitRowLayout plain = commit_row_layout(row, 150, metrics, fonts, false, id);
    EXPECT_EQ(plain.summary.y, row.y + 18);
    EXPECT_EQ(plain.author.y, plain.summary.y + 16 + 2);
    EXPECT_NEAR(row.bottom() - (plain.author.y + 15), 18, 1) << "no empty band above";
    EXPECT_EQ(plain.short_id, (orvo_ui::Point{500 - 14 - 50, plain.summary.y + 1}))
        << "on the summary's line";
    EXPECT_EQ(plain.summary_width, 500 - 14 - 50 - 8 - 150) << "the summary stops before the id";

    // The node is the summary top plus half its 16-pixel line. With chips that is 122 + 7 + 21 + 8
    // = 158 = 122 + 36; plain, it is 122 + 18 + 8 = 148 = 122 + 26, the offsets the edge tests
    // use.
    for (const auto& [layout, has_chips] : {std::pair{chips, true}, std::pair{plain, false}})
        EXPECT_EQ(commit_node_y(list, 0, metrics, 1, has_chips), layout.summary.y + 16 / 2)
            << (has_chips ? "with chips" : "plain");

    // Text starting at 480 would leave 500 − 14 − 50 − 8 − 480 = −52 pixels, so the width is
    // raised to 12 instead.
    const CommitRowLayout cramped = commit_row_layout(row, 480, metrics, fonts, false, id);
    EXPECT_EQ(cramped.summary_width, 12) << "the summary keeps a minimum room";
}

TEST(HistoryLayout, SeparatorsRunOnThePixelGridInTheGapBelowARow) {
    // The row ends at 118.3 and its 4-pixel gap runs to 122.3. The line lies at 120.5, a
    // half-pixel coordinate inside the gap, and is inset 8 pixels from each side.
    const Segment line = row_separator({100, 50.3, 400, 68}, metrics);
    EXPECT_EQ(line.from, (orvo_ui::Point{108, 120.5}));
    EXPECT_EQ(line.to, (orvo_ui::Point{492, 120.5}));
}

// Chips start at 0, 66, 112 and 168 and the last ends at 198; "+N" is 20 + N wide.
TEST(HistoryLayout, ChipsThatDoNotFitAreCountedInAMoreChip) {
    const auto more_width = [](size_t hidden) { return 20.0 + static_cast<double>(hidden); };
    struct Case {
        std::vector<double> widths;
        double limit;
        ChipPlacement expected;
    };
    const std::vector<double> four = {60, 40, 50, 30};
    // A placed chip is its index, x, width and an elided flag; the more chip is its hidden count,
    // x and width. At 188 the third chip plus "+1" would end at 189, so it goes and "+2" ends at
    // 134. At 88 the first chip shrinks to 88 − 6 − 23 = 59. At 52 it would be 23 wide and is
    // dropped, leaving "+4" alone. At 20 even "+4" (24 wide) does not fit.
    const Case cases[] = {
        {four, 1000, {{{0, 0, 60}, {1, 66, 40}, {2, 112, 50}, {3, 168, 30}}, std::nullopt}},
        {four, 198, {{{0, 0, 60}, {1, 66, 40}, {2, 112, 50}, {3, 168, 30}}, std::nullopt}},
        {four, 197, {{{0, 0, 60}, {1, 66, 40}, {2, 112, 50}}, MoreChip{1, 168, 21}}},
        {four, 188, {{{0, 0, 60}, {1, 66, 40}}, MoreChip{2, 112, 22}}},
        {four, 134, {{{0, 0, 60}, {1, 66, 40}}, MoreChip{2, 112, 22}}},
        {four, 133, {{{0, 0, 60}}, MoreChip{3, 66, 23}}},
        {four, 89, {{{0, 0, 60}}, MoreChip{3, 66, 23}}},
        // The first chip no longer fits whole beside "+3": it gives way.
        {four, 88, {{{0, 0, 59, true}}, MoreChip{3, 65, 23}}},
        {four, 53, {{{0, 0, 24, true}}, MoreChip{3, 30, 23}}},
        {four, 52, {{}, MoreChip{4, 0, 24}}},
        {four, 20, {}},
        {{60}, 60, {{{0, 0, 60}}, std::nullopt}},
        {{60}, 45, {{{0, 0, 45, true}}, std::nullopt}},
        {{60}, 23, {{}, MoreChip{1, 0, 21}}},
        {{}, 100, {}},
    };
    // The 0 is the x the first chip starts at.
    for (const Case& c : cases)
        EXPECT_EQ(place_chips(c.widths, 0, c.limit, more_width), c.expected)
            << c.widths.size() << " chips, limit " << c.limit;
}

} // namespace
} // namespace git_client::ui
