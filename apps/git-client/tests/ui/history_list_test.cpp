/*
 * Paints the commit list into a scene and checks the draw commands it records: graph nodes and
 * edges, text positions, the selection, ref chips, separators and the scroll bar. It also checks
 * the hit rectangles kept in HistoryMemory. Histories are built from synthetic commits whose ids
 * are hexadecimal counters, so a parent is named by formatting the next counter. The fixture's
 * paint computes the graph, paints with the light theme and leaves the memory filled for the test
 * to read. A last test moves the commit selection through the app itself.
 */
#include "app/git_client_app.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/widgets/scroll_bar.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "repo/demonstration.hpp"
#include "ui/frame/panes.hpp"
#include "ui/history/history_graph.hpp"
#include "ui/history/history_layout.hpp"
#include "ui/history/history_list.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>

namespace git_client::ui {
namespace {

using orvo_ui::Rect;
namespace draw = orvo_ui::draw;

CommitSummary commit(size_t n, std::vector<std::string> parents, std::vector<RefLabel> refs = {}) {
    CommitSummary c;
    // The id is the 40-digit hex of n + 1, so other commits refer to commit n as
    // fmt::format("{:040x}", n + 1).
    c.id = fmt::format("{:040x}", n + 1);
    c.summary = fmt::format("Commit number {}", n);
    c.author_name = "Ada Lovelace";
    c.author_email = "ada@example.test";
    c.relative_time = "2 hr ago";
    c.parents = std::move(parents);
    c.refs = std::move(refs);
    return c;
}

// A straight line of `count` commits, newest first.
std::vector<CommitSummary> chain(size_t count) {
    std::vector<CommitSummary> history;
    for (size_t i = 0; i < count; ++i)
        history.push_back(commit(i, i + 1 < count ? std::vector{fmt::format("{:040x}", i + 2)}
                                                  : std::vector<std::string>{}));
    return history;
}

// Keeps, in scene order, only the commands holding the Command alternative; tests that index the
// result depend on that order.
template <typename Command> std::vector<Command> commands_of(const orvo_ui::Scene& scene) {
    std::vector<Command> found;
    for (const draw::Command& command : scene.commands())
        if (const auto* c = std::get_if<Command>(&command))
            found.push_back(*c);
    return found;
}

class CommitListTest : public ::testing::Test {
  protected:
    // The memory lives on the fixture and is rewritten by each paint; selected defaults to row 0.
    orvo_ui::Scene paint(std::vector<CommitSummary>& history, const Rect& list, double scroll = 0,
                         size_t selected = 0) {
        const HistoryGraph graph = compute_graph(history);
        orvo_ui::Scene scene;
        paint_commit_list({scene, text, theme}, list, {history, graph, scroll, selected}, memory);
        return scene;
    }

    // Separators are lines too; only the graph's strokes are two pixels wide.
    static size_t graph_strokes(const orvo_ui::Scene& scene) {
        size_t count = commands_of<draw::Cubic>(scene).size();
        for (const draw::Line& line : commands_of<draw::Line>(scene))
            count += line.width == 2 ? 1 : 0;
        return count;
    }

    orvo_ui::TextRenderer text;
    const orvo_ui::Theme theme = orvo_ui::Theme::light();
    HistoryMemory memory;
    const Rect list{0, 60, 480, 700};
};

// With one lane the summary starts 48 + 6 = 54 past the list's left edge: the 42-pixel column plus
// its 6-pixel gap from the layout tests.
TEST_F(CommitListTest, OneCommitHasNoEdgesAndTheNarrowestGraphColumn) {
    auto history = chain(1);
    const orvo_ui::Scene scene = paint(history, list);

    EXPECT_EQ(graph_strokes(scene), 0u);
    const auto texts = commands_of<draw::Text>(scene);
    const auto summary = std::ranges::find(texts, "Commit number 0", &draw::Text::text);
    ASSERT_NE(summary, texts.end());
    EXPECT_EQ(summary->origin.x, list.x + 18 + 16 + 8 + 6);
}

// A history many lanes wide further down: the rows at the top, on one lane, keep their text at
// the narrow column, and the column widens where the wide part is in view.
TEST_F(CommitListTest, TheGraphColumnIsAsWideAsTheLanesInView) {
    auto history = chain(60);
    HistoryGraph graph = compute_graph(history);
    // Rows 50 to 59 are moved by hand onto lanes 5 to 14, and the width is set to match without
    // recomputing the graph; the top rows stay on lane 0.
    for (size_t row = 50; row < 60; ++row)
        graph.lanes[row] = row - 45;
    graph.width = 15;
    const auto summary_x = [&](double scroll, size_t row) {
        orvo_ui::Scene scene;
        paint_commit_list({scene, text, theme}, list, {history, graph, scroll, 0}, memory);
        const auto texts = commands_of<draw::Text>(scene);
        const auto summary =
            std::ranges::find(texts, fmt::format("Commit number {}", row), &draw::Text::text);
        EXPECT_NE(summary, texts.end()) << row;
        return summary == texts.end() ? 0.0 : summary->origin.x;
    };
    // This first call also fills memory.row_pitch, which the end scroll below needs; before any
    // paint the pitch is 0, and the limit would then be 0.
    EXPECT_EQ(summary_x(0, 0), list.x + 18 + 16 + 8 + 6);
    const double end = max_history_scroll(memory.row_pitch, history.size(), list.h);
    // Scrolled to the end, row 59 sits on lane 14, and its text starts more than five least-step
    // lanes further right than at the top.
    EXPECT_GT(summary_x(end, 59), list.x + 18 + 16 + 8 + 6 + 5 * 8);
}

TEST_F(CommitListTest, AMergeIsARingAndAnOrdinaryCommitADot) {
    const std::string a = fmt::format("{:040x}", 2), b = fmt::format("{:040x}", 3),
                      root = fmt::format("{:040x}", 4);
    // Commit 0 merges commits 1 and 2, which both come from root commit 3; four commits give five
    // circles because the merge is drawn as two.
    std::vector<CommitSummary> history = {commit(0, {a, b}), commit(1, {root}), commit(2, {root}),
                                          commit(3, {})};
    const orvo_ui::Scene scene = paint(history, list);

    const auto circles = commands_of<draw::Circle>(scene);
    ASSERT_EQ(circles.size(), 5u);
    // The merge is row 0 and is painted first. A 6.5-radius disc in lane 0's colour and a 2-radius
    // disc in the background colour on the same centre make the ring; each other commit is one
    // 5-radius dot.
    EXPECT_EQ(circles[0].radius, 6.5);
    EXPECT_EQ(circles[0].color, lane_colour(theme, 0));
    EXPECT_EQ(circles[1].radius, 2);
    EXPECT_EQ(circles[1].color, theme.background);
    EXPECT_EQ(circles[1].centre, circles[0].centre);
    for (size_t i = 2; i < circles.size(); ++i)
        EXPECT_EQ(circles[i].radius, 5);
}

TEST_F(CommitListTest, AnEdgeTakesTheColourOfItsLargerLaneAndCurves) {
    orvo_ui::Scene scene;
    const CommitListMetrics metrics = commit_list_metrics({15, 16, 15, 4});
    // The edges are given directly, without compute_graph: row 0 lane 1 to row 1 lane 3, then
    // straight down lane 3 to row 2.
    const GraphEdge edges[] = {{0, 1, 1, 3}, {1, 3, 2, 3}};
    const GraphColumn column = graph_column(list, 4);
    paint_graph_edges(scene, theme, column, list, 0, metrics, edges, chain(3));

    const auto cubics = commands_of<draw::Cubic>(scene);
    ASSERT_EQ(cubics.size(), 1u);
    // The cross-lane edge becomes one 2-pixel cubic coloured by lane 3, the larger of its two
    // lanes. The same-lane edge is the single line, since no separators are painted here.
    EXPECT_EQ(cubics[0].color, lane_colour(theme, 3));
    EXPECT_EQ(cubics[0].width, 2);
    EXPECT_EQ(cubics[0].from.x, column.lane_x(1));
    EXPECT_EQ(cubics[0].to.x, column.lane_x(3));
    const auto lines = commands_of<draw::Line>(scene);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].color, lane_colour(theme, 3));
}

TEST_F(CommitListTest, LaneColoursCycleThroughSix) {
    const orvo_ui::Color expected[] = {theme.graph_1, theme.added,   theme.modified,
                                       theme.info,    theme.graph_2, theme.deleted};
    for (uint64_t lane = 0; lane < 12; ++lane)
        EXPECT_EQ(lane_colour(theme, lane), expected[lane % 6]) << "lane " << lane;
}

TEST_F(CommitListTest, EveryRowIsHittableButOnlyRowsInViewArePainted) {
    auto long_history = chain(400);
    const orvo_ui::Scene scene = paint(long_history, list);

    // Every row gets a hit rectangle, even far out of view. Circles and 2-pixel strokes are drawn
    // only for the visible range, one of each per shown row in this chain.
    ASSERT_EQ(memory.rows.size(), 400u);
    const CommitListMetrics metrics = commit_list_metrics(measure_commit_list_fonts(text, theme));
    EXPECT_EQ(memory.rows[399], commit_row_rect(list, 0, metrics, 399));
    const RowRange shown = visible_rows(list, 0, metrics, 400);
    EXPECT_EQ(commands_of<draw::Circle>(scene).size(), shown.end - shown.first);
    EXPECT_EQ(graph_strokes(scene), shown.end - shown.first) << "edges out of view are skipped";

    // The same view of a short history costs the same commands.
    auto short_history = chain(shown.end + 1);
    // A history just one row longer than the view yields exactly as many commands, so paint work
    // does not grow with rows out of view.
    EXPECT_EQ(paint(short_history, list).commands().size(), scene.commands().size());
}

TEST_F(CommitListTest, ScrollingMovesTheRowsAndTheirHits) {
    auto history = chain(40);
    (void)paint(history, list, 500);
    const CommitListMetrics metrics = commit_list_metrics(measure_commit_list_fonts(text, theme));
    // At scroll 500, row 9 lies inside the list.
    const Rect row = commit_row_rect(list, 500, metrics, 9);
    ASSERT_TRUE(list.contains(row.centre()));
    EXPECT_EQ(commit_row_at(memory, row.centre()), 9u);
    // Rectangles of earlier rows now lie above the list, yet a point there hits nothing; neither
    // does a point right of the list.
    EXPECT_EQ(commit_row_at(memory, {row.centre().x, list.y - 10}), std::nullopt)
        << "rows scrolled above the list cannot be pressed";
    EXPECT_EQ(commit_row_at(memory, {list.right() + 5, row.centre().y}), std::nullopt);
}

TEST_F(CommitListTest, TheSelectedRowIsLiftedAndMarked) {
    auto history = chain(5);
    const orvo_ui::Scene scene = paint(history, list, 0, 2);
    // The selected row gets a fill over its whole rectangle and a 3-pixel accent bar along its
    // left edge.
    const Rect row = memory.rows[2];
    const auto fills = commands_of<draw::FillRect>(scene);
    EXPECT_NE(std::ranges::find(fills, row, &draw::FillRect::rect), fills.end());
    const auto bar = std::ranges::find(fills, Rect{row.x, row.y, 3, row.h}, &draw::FillRect::rect);
    ASSERT_NE(bar, fills.end());
    EXPECT_EQ(bar->color, theme.accent);
}

TEST_F(CommitListTest, ChipsThatDoNotFitAreCountedInAMoreChip) {
    // One root commit carries four refs. chips() treats a text command that directly follows a
    // FillRound as a chip label, in drawing order.
    std::vector<CommitSummary> history = {
        commit(0, {},
               {{"HEAD", RefKind::Head},
                {"feature/a-rather-long-branch-name", RefKind::Local},
                {"origin/feature/a-rather-long-branch-name", RefKind::Remote},
                {"v1.0.0", RefKind::Tag}})};
    // Chip texts are the texts drawn right after a pill.
    const auto chips = [&](double width) {
        const orvo_ui::Scene scene = paint(history, {0, 0, width, 300});
        std::vector<std::string> shown;
        const auto& commands = scene.commands();
        for (size_t i = 1; i < commands.size(); ++i)
            if (std::holds_alternative<draw::FillRound>(commands[i - 1]))
                if (const auto* t = std::get_if<draw::Text>(&commands[i]))
                    shown.push_back(t->text);
        return shown;
    };
    const orvo_ui::TextStyle chip_style = orvo_ui::TextStyle::weighted(12, 1);
    const auto pill_width = [&](const std::string& label) {
        // A pill is its label measured in the weight-12 style plus 12 pixels; chip_width measures
        // ref i's name the same way.
        return text.measure_styled(label, chip_style).width + 12;
    };
    const auto chip_width = [&](size_t i) { return pill_width(history[0].refs[i].name); };
    // The 7-character short id in code(12). The sum below adds the 48-pixel column and gap, two
    // chips and a "+2" pill with 6 between them, 8 before the id, the id itself and the 14-pixel
    // right margin.
    const double id_width =
        text.measure_styled(history[0].id.substr(0, 7), orvo_ui::TextStyle::code(12)).width;
    // The texts start after a one-lane graph column, whatever the width.
    const double two_chips_and_more =
        48 + chip_width(0) + 6 + chip_width(1) + 6 + pill_width("+2") + 8 + id_width + 14;

    // At 1200 all four chips fit. At the exact sum the last two fold into "+2", and one pixel less
    // folds the long branch too, into "+3".
    EXPECT_EQ(chips(1200),
              (std::vector<std::string>{"HEAD", "feature/a-rather-long-branch-name",
                                        "origin/feature/a-rather-long-branch-name", "v1.0.0"}));
    EXPECT_EQ(chips(two_chips_and_more),
              (std::vector<std::string>{"HEAD", "feature/a-rather-long-branch-name", "+2"}));
    EXPECT_EQ(chips(two_chips_and_more - 1), (std::vector<std::string>{"HEAD", "+3"}));
    // Without "HEAD", the long branch name comes first and gets 30 pixels less than it needs
    // beside "+2".
    history[0].refs.erase(history[0].refs.begin());
    // With HEAD erased the long branch comes first. Given 30 pixels less than it needs beside
    // "+2", it is elided with an ellipsis rather than dropped, as in the layout tests.
    const auto cramped = chips(48 + chip_width(0) + 6 + pill_width("+2") + 8 + id_width + 14 - 30);
    ASSERT_EQ(cramped.size(), 2u) << "the first chip is elided rather than left out";
    EXPECT_TRUE(cramped[0].ends_with("…")) << cramped[0];
    EXPECT_EQ(cramped[1], "+2");
}

// The list lies on the window background: a separator must stand out from it in both themes.
TEST_F(CommitListTest, SeparatorsShowOnTheListInBothThemes) {
    auto history = chain(3);
    for (const orvo_ui::Theme& shown : {orvo_ui::Theme::light(), orvo_ui::Theme::dark()}) {
        const HistoryGraph graph = compute_graph(history);
        orvo_ui::Scene scene;
        // A selection of 9 is past the last of the 3 rows.
        paint_commit_list({scene, text, shown}, list, {history, graph, 0, 9}, memory);
        size_t separators = 0;
        for (const draw::Line& line : commands_of<draw::Line>(scene)) {
            // Graph strokes are 2 pixels wide, so the 1-pixel lines are the separators: one per
            // row, each at a contrast ratio of at least 1.2 against the background.
            if (line.width != 1)
                continue;
            ++separators;
            EXPECT_GE(orvo_ui::contrast_ratio(line.color, shown.background), 1.2);
        }
        EXPECT_EQ(separators, 3u);
    }
}

TEST_F(CommitListTest, TheScrollBarShowsOnlyWhileRowsOverflow) {
    const CommitListMetrics metrics = commit_list_metrics(measure_commit_list_fonts(text, theme));
    // Passes the row count as the selection, an index past the last row. The chains carry no refs,
    // so the only FillRound left is the scroll bar thumb.
    const auto thumbs = [&](std::vector<CommitSummary> history, double scroll) {
        return commands_of<draw::FillRound>(paint(history, list, scroll, history.size()));
    };
    EXPECT_TRUE(thumbs(chain(3), 0).empty());
    const auto long_history = thumbs(chain(40), 500);
    ASSERT_EQ(long_history.size(), 1u);
    // Forty rows overflow the 700-pixel list; at scroll 500 exactly one thumb is drawn, at the
    // rect scrolling::thumb gives for the content height of 40 rows.
    EXPECT_EQ(
        long_history[0].rect,
        orvo_ui::scrolling::thumb(list, 500, history_content_height(metrics.pitch(), 40), list.h));
}

TEST(CommitSelection, ArrowsStopAtTheEndsAndResetTheDetailScroll) {
    auto demo = demonstration();
    GitClientApp app(Demonstration{}, demo.snapshot, demo.diffs);
    const size_t last = demo.snapshot.history.size() - 1;

    // Moving down from the last commit keeps it selected but still resets the detail scroll from
    // 120 to 0; moving up from commit 0 stays at 0.
    app.select_commit(last);
    app.scroll().detail = 120;
    move_commit_selection(app, 1);
    EXPECT_EQ(app.selected_commit(), last);
    EXPECT_EQ(app.scroll().detail, 0);

    move_commit_selection(app, -1);
    EXPECT_EQ(app.selected_commit(), last - 1);
    app.select_commit(0);
    move_commit_selection(app, -1);
    EXPECT_EQ(app.selected_commit(), 0u);
}

} // namespace
} // namespace git_client::ui
