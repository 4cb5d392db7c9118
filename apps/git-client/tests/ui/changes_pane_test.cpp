/*
 * Checks the changes pane from two sides. The pure layout functions get hand-set metrics and
 * rectangles, so every pixel can be worked out. A whole app drawn by the fixture records pane
 * hits, which stand for what a user can press. Hits are rebuilt on each draw, so the app tests
 * draw before looking a hit up and draw again after anything that moves rows. The scrolling
 * fixture drives the window with wheel and key events, then checks the clamped offset and the
 * selected row after each frame.
 */
#include "changes_fixture.hpp"
#include "ui/changes/changes_layout.hpp"

namespace git_client::testing {
namespace {

using orvo_ui::Rect;
using ui::PaneHit;
using ui::PaneHitKind;

TEST(ChangesPaneLayout, CommitBoxSitsBelowTheListWithItsRowsTenPixelsApart) {
    ui::PaneMetrics m;
    m.padding = 14;
    m.identity_height = 22;
    m.input_height = 34;
    m.description_height = 34;
    m.button_height = 30;
    // Adds up top padding, identity row, gap 10, input, gap 6, description, gap 10, buttons and
    // bottom padding: 174, so the list in a 600-high pane keeps 426.
    m.box_height = 14 + 22 + 10 + 34 + 6 + 34 + 10 + 30 + 14;
    const Rect pane{0, 100, 320, 600};
    // The 8 is the gap between avatar and identity text, as the identity_text check shows: 14 + 22
    // + 8 = 44.
    const ui::PaneLayout l = ui::layout_pane(pane, m, 8);

    EXPECT_EQ(l.list, (Rect{0, 100, 320, 600 - m.box_height}));
    EXPECT_EQ(l.box, (Rect{0, l.list.bottom(), 320, m.box_height}));
    EXPECT_EQ(l.avatar, (Rect{14, l.box.top() + 14, 22, 22}));
    EXPECT_DOUBLE_EQ(l.identity_text.left(), 14 + 22 + 8);
    // Rows inside the box lose the padding on both sides: 320 - 2 × 14 = 292 wide.
    EXPECT_EQ(l.input, (Rect{14, l.avatar.bottom() + 10, 292, 34}));
    EXPECT_EQ(l.description, (Rect{14, l.input.bottom() + 6, 292, 34}));
    EXPECT_EQ(l.button_row, (Rect{14, l.description.bottom() + 10, 292, 30}));
    // Tracing the stack: box top 526, avatar 540 to 562, input 572 to 606, description 612 to 646,
    // buttons 656 to 686, and 14 of padding reaches the pane bottom at 700.
    EXPECT_DOUBLE_EQ(l.button_row.bottom() + 14, pane.bottom());

    // A description that wants more grows the box upwards into the list.
    const ui::PaneLayout grown = ui::layout_pane(pane, m, 8, 94);
    // 94 wanted against the usual 34 is 60 more, taken from the list while the buttons stay pinned
    // to the pane bottom.
    EXPECT_DOUBLE_EQ(grown.list.bottom(), l.list.bottom() - 60);
    EXPECT_DOUBLE_EQ(grown.description.h, 94);
    EXPECT_DOUBLE_EQ(grown.button_row.bottom() + 14, pane.bottom());

    // A 130-wide label gets 14 on each side, 158, placed against the row's right edge. A 60-wide
    // one comes out 138 rather than 88, so narrow labels are widened to that.
    EXPECT_EQ(ui::commit_button_rect(l.button_row, 60, 14).w, 138);
    EXPECT_EQ(ui::commit_button_rect(l.button_row, 130, 14),
              (Rect{l.button_row.right() - 158, l.button_row.y, 158, 30}));
}

TEST(ChangesPaneLayout, SectionsStackWithEightPixelsBetweenThem) {
    ui::PaneMetrics m;
    m.header_height = 30;
    m.row_height = 30;
    m.row_gap = 8;
    const Rect list{0, 100, 320, 400};
    // 10 is the scroll offset, lifting the first header from 100 to 90. Counts are given in
    // staged, unstaged, untracked order.
    const auto sections = ui::layout_sections(list, 10, {2, 0, 1}, m);

    EXPECT_EQ(sections[0].area, ChangeArea::Staged);
    EXPECT_DOUBLE_EQ(sections[0].header.top(), 90);
    EXPECT_DOUBLE_EQ(sections[0].rows_top, 120);
    // Row 1 starts one row plus one gap below rows_top: 120 + 38 = 158, at full list width.
    EXPECT_EQ(ui::row_rect(sections[0], 1, list, m), (Rect{0, 158, 320, 30}));
    // Two rows and the gap between them, then 8 pixels.
    EXPECT_DOUBLE_EQ(sections[1].header.top(), 120 + 68 + 8);
    // An empty list keeps one row for its note.
    EXPECT_DOUBLE_EQ(sections[2].header.top(), sections[1].rows_top + 30 + 8);
}

TEST(ChangesPaneLayout, OnlyRowsReachingIntoTheListAreVisible) {
    ui::PaneMetrics m;
    m.row_height = 30;
    m.row_gap = 8;
    ui::SectionLayout section;
    section.count = 20;
    section.rows_top = 0;
    // Rows start every 38 pixels; row 2 ends at 106 and row 5 starts at 190.
    EXPECT_EQ(ui::visible_rows(section, Rect{0, 106, 320, 84}, m).first, 3u);
    EXPECT_EQ(ui::visible_rows(section, Rect{0, 105, 320, 85}, m).first, 2u);
    // last is one past the final visible row: a list ending at 190 stops before row 5, and one
    // ending at 191 takes it in.
    EXPECT_EQ(ui::visible_rows(section, Rect{0, 106, 320, 84}, m).last, 5u);
    EXPECT_EQ(ui::visible_rows(section, Rect{0, 106, 320, 85}, m).last, 6u);
    // A list taller than all the rows still stops at count.
    EXPECT_EQ(ui::visible_rows(section, Rect{0, 0, 320, 5000}, m).last, 20u);
}

using ChangesPane = ChangesTest;

// Searches the hits the last frame recorded. The pointer is into that frame's list, so callers
// copy the hit before drawing again.
const PaneHit* find_hit(GitClientApp& app, PaneHitKind kind, ChangeArea area, size_t index) {
    for (const PaneHit& hit : app.frame().changes.pane_hits)
        if (hit.kind == kind && hit.area == area && hit.index == index)
            return &hit;
    return nullptr;
}

TEST_F(ChangesPane, AnEmptyListShowsItsNoteAndNoStageAll) {
    auto sample = demonstration();
    sample.snapshot.unstaged.clear();
    // Builds the app from the edited snapshot, so the unstaged list starts empty.
    GitClientApp app(Demonstration{}, sample.snapshot, sample.diffs);
    const orvo_ui::Scene scene = draw(app);

    EXPECT_TRUE(shows(scene, "Unstaged Changes"));
    EXPECT_TRUE(shows(scene, "— nothing here —"));
    // The empty area gets no stage-all button, while the other areas keep theirs.
    EXPECT_EQ(find_hit(app, PaneHitKind::StageAll, ChangeArea::Unstaged, 0), nullptr);
    EXPECT_NE(find_hit(app, PaneHitKind::StageAll, ChangeArea::Untracked, 0), nullptr);
    EXPECT_NE(find_hit(app, PaneHitKind::UnstageAll, ChangeArea::Staged, 0), nullptr);
}

TEST_F(ChangesPane, RowsShowLetterNameDirectoryCountsAndSign) {
    auto app = demonstration_app();
    const orvo_ui::Scene scene = draw(*app);
    for (const char* text : {"M", "scene.cpp", "src/render", "+24 -6", "−", "+", "?", "blur.wgsl"})
        EXPECT_TRUE(shows(scene, text)) << text;
    // The branch line and the commit box's identity line are drawn too.
    EXPECT_TRUE(shows(scene, "on main"));
    EXPECT_TRUE(shows(scene, "Tomas <tomas@renderer.example>"));
}

TEST_F(ChangesPane, ADeepDirectoryKeepsItsLastFolder) {
    auto app = app_with_diff(
        "src/platform/subsystems/rendering_backends/vulkan/pipelines/compute/shaders/a.c",
        "@@ -1 +1 @@\n-a\n+b\n");
    const orvo_ui::Scene scene = draw(*app);
    const auto texts = scene.texts();
    // Finds the directory text by its first and last folder; the middle of the long path is
    // shortened with an ellipsis.
    const auto directory = std::find_if(texts.begin(), texts.end(), [](const std::string& text) {
        return text.starts_with("src/") && text.ends_with("/shaders");
    });
    ASSERT_NE(directory, texts.end());
    EXPECT_NE(directory->find("…"), std::string::npos) << *directory;
}

TEST_F(ChangesPane, PressesSelectRowsAndToggleFilesByTheirButtons) {
    auto app = demonstration_app();
    (void)draw(*app);
    ASSERT_NE(find_hit(*app, PaneHitKind::Row, ChangeArea::Unstaged, 1), nullptr);
    const PaneHit row = *find_hit(*app, PaneHitKind::Row, ChangeArea::Unstaged, 1);
    // A nonzero diff scroll makes it visible that selecting a row resets it.
    app->scroll().diff = 50;
    EXPECT_TRUE(ui::changes_click(*app, row.rect.centre()));
    EXPECT_EQ(app->selected_change(), (ChangeSelection{ChangeArea::Unstaged, 1}));
    EXPECT_EQ(app->scroll().diff, 0);

    (void)draw(*app);
    // The click changed the frame, so the button is looked up in a fresh draw.
    const PaneHit* button = find_hit(*app, PaneHitKind::RowButton, ChangeArea::Unstaged, 1);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(row.rect.contains(button->rect.centre())) << "the button sits on its row";
    const std::string path = app->snapshot().unstaged[1].path;
    EXPECT_TRUE(ui::changes_click(*app, button->rect.centre()));
    // Pressing the row's button stages the file, which lands at the end of the staged list.
    EXPECT_EQ(app->snapshot().staged.back().path, path);
}

TEST_F(ChangesPane, RowsScrolledAboveTheListCannotBePressed) {
    auto app = app_with_many_changes(40);
    (void)draw(*app);
    const PaneHit first = *find_hit(*app, PaneHitKind::Row, ChangeArea::Unstaged, 0);

    // 200 pixels carries row 0 out above the list's top.
    app->scroll().changes = 200;
    (void)draw(*app);
    EXPECT_EQ(find_hit(*app, PaneHitKind::Row, ChangeArea::Unstaged, 0), nullptr);
    // Where row 0 would be drawn now, above the list and outside every hit.
    const orvo_ui::Point where_it_is_now = first.rect.translated(0, -200).centre();
    const ChangeSelection before = app->selected_change();
    // With no row under the point, the click reports false and leaves the selection alone.
    EXPECT_FALSE(ui::changes_list_click(*app, where_it_is_now));
    EXPECT_EQ(app->selected_change(), before);
}

TEST_F(ChangesPane, RowsUnderTheCommitBoxAreCutAtTheList) {
    auto app = demonstration_app();
    app->scroll().changes = 0;
    (void)draw(*app);
    // Recomputes the layout from the same metrics and gap the draw used, to get the list's bottom
    // edge.
    const ui::PaneLayout layout =
        ui::layout_pane(pane, memory(*app).pane_metrics, theme().small_gap);
    // Every hit outside the commit box must end at or above the list's bottom, so a row half under
    // the box is clipped rather than pressable beneath it.
    for (const PaneHit& hit : memory(*app).pane_hits)
        if (hit.kind != PaneHitKind::Commit && hit.kind != PaneHitKind::CommitInput &&
            hit.kind != PaneHitKind::CommitDescription && hit.kind != PaneHitKind::AmendToggle) {
            EXPECT_LE(hit.rect.bottom(), layout.list.bottom());
        }
}

TEST_F(ChangesPane, AHiddenPaneLeavesNothingToPress) {
    auto app = demonstration_app();
    (void)draw(*app);
    ASSERT_FALSE(memory(*app).pane_hits.empty());
    (void)draw(*app, false);
    EXPECT_TRUE(memory(*app).pane_hits.empty());
    EXPECT_TRUE(memory(*app).commit_input.empty());
}

// The list as the window scrolls it: wheel notches over the pane and arrow keys.
class ChangesListScrolling : public ChangesTest {
  protected:
    static constexpr orvo_ui::Point over_list{120, 300};

    static void notch_down(GitClientApp& app) {
        orvo_ui::WheelEvent wheel;
        wheel.position = over_list;
        // One notch; a negative dy moves the list down towards its end.
        wheel.dy = -1;
        EXPECT_TRUE(app.handle_event(wheel));
    }

    static void arrow(GitClientApp& app, orvo_ui::Key direction) {
        orvo_ui::KeyEvent event;
        event.key = direction;
        EXPECT_TRUE(app.handle_event(event));
    }

    // Whether the selected row was drawn whole inside the list in the last frame.
    static bool selection_in_view(GitClientApp& app) {
        const ChangeSelection& selected = app.selected_change();
        const PaneHit* row = find_hit(app, PaneHitKind::Row, *selected.area, selected.index);
        // A row clipped at the list's edges has a shorter rect, so full height plus a centre
        // inside the list means it was drawn whole.
        return row != nullptr && row->rect.h == memory(app).pane_metrics.row_height &&
               memory(app).list.contains(row->rect.centre());
    }
};

TEST_F(ChangesListScrolling, WheelStopsWithTheListsEndAtTheBottom) {
    auto app = app_with_many_changes(40);
    (void)render_window(*app);
    const double limit = ui::changes_scroll_limit(*app);
    ASSERT_GT(limit, 0) << "the list is longer than the pane";
    // 60 notches overshoot the list, so the offset must stop at exactly the limit.
    for (int notch = 0; notch < 60; ++notch)
        notch_down(*app);
    EXPECT_EQ(app->scroll().changes, limit);

    (void)render_window(*app);
    ASSERT_NE(find_hit(*app, PaneHitKind::Row, ChangeArea::Unstaged, 39), nullptr);
    // The last section's header still shows: no blank pane below the end.
    const auto sections =
        ui::layout_sections(memory(*app).list, app->scroll().changes,
                            ui::section_counts(app->snapshot()), memory(*app).pane_metrics);
    EXPECT_TRUE(memory(*app).list.contains(sections.back().header.centre()));
    // The last section ends at the list's bottom, with half a pixel of slack, or above it.
    EXPECT_LE(sections.back().bottom, memory(*app).list.bottom() + 0.5);
}

TEST_F(ChangesListScrolling, AShorterListAfterAReloadPullsTheOffsetBack) {
    auto app = app_with_many_changes(40);
    (void)render_window(*app);
    // An offset far past the limit, as a list that shrank would leave it; the next render clamps
    // it.
    app->scroll().changes = 5000;
    (void)render_window(*app);
    EXPECT_EQ(app->scroll().changes, ui::changes_scroll_limit(*app));
}

TEST_F(ChangesListScrolling, ArrowKeysKeepTheSelectedRowInView) {
    auto app = app_with_many_changes(40);
    (void)render_window(*app);
    // Walks down all 40 rows one frame at a time; each frame must have scrolled the new selection
    // fully into view.
    for (int step = 0; step < 39; ++step) {
        arrow(*app, orvo_ui::Key::Down);
        (void)render_window(*app);
        ASSERT_TRUE(selection_in_view(*app)) << "after Down " << step + 1;
    }
    EXPECT_EQ(app->selected_change(), (ChangeSelection{ChangeArea::Unstaged, 39}));
    for (int step = 0; step < 39; ++step) {
        arrow(*app, orvo_ui::Key::Up);
        (void)render_window(*app);
        ASSERT_TRUE(selection_in_view(*app)) << "after Up " << step + 1;
    }
    // Back on the first row, its section's title shows too.
    const auto sections =
        ui::layout_sections(memory(*app).list, app->scroll().changes,
                            ui::section_counts(app->snapshot()), memory(*app).pane_metrics);
    // Scrolling back to row 0 also brings up the section header above it, not only the row.
    EXPECT_GE(sections[1].header.top(), memory(*app).list.top());
}

} // namespace
} // namespace git_client::testing
