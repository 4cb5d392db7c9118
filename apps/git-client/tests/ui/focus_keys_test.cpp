// The keyboard path through the screens: Tab's round of regions, presses that focus, the arrow,
// page, Home and End keys on lists and views, Space on the changes, "c" into the commit box, and
// the focus mark every region shows.
#include "frame_fixture.hpp"
#include "orvo_ui/base/color.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "repo/diff_parser.hpp"
#include "ui/frame/focus_regions.hpp"
#include "ui/frame/panes.hpp"

#include <fmt/format.h>
#include <string>
#include <vector>

namespace git_client::testing {
namespace {

using orvo_ui::Key;
using orvo_ui::KeyEvent;

// Both counts are chosen larger than any list shows at once, so paging and End have room to move.
constexpr size_t change_count = 60;
constexpr size_t commit_count = 300;

class FocusKeys : public FrameTest {
  protected:
    // 60 unstaged files, a 300-line diff for the first, 300 commits whose first carries a long
    // message: every list and view of the two screens can scroll.
    static std::unique_ptr<GitClientApp> long_app() {
        // The snapshot is built by hand instead of loaded, so every count the tests assert on is
        // known exactly.
        RepoSnapshot snapshot;
        snapshot.name = "long";
        snapshot.head = "main";
        for (size_t i = 0; i < change_count; ++i)
            snapshot.unstaged.push_back({fmt::format("src/file_{}.cpp", i), std::nullopt, 1, 1,
                                         ChangeArea::Unstaged, ChangeKind::Modified});
        // The hunk header promises 300 added lines starting at the top, matching the 300 "+line"
        // lines appended below.
        std::string diff_text = "@@ -0,0 +1,300 @@\n";
        for (int line = 0; line < 300; ++line)
            diff_text += fmt::format("+line {}\n", line);
        DiffTable diffs;
        // Only the first file has a diff, and it is the one selected when the Changes screen
        // opens.
        diffs.emplace(DiffKey{"src/file_0.cpp", false}, file_diff("src/file_0.cpp", diff_text));
        for (size_t index = 0; index < commit_count; ++index) {
            CommitSummary commit;
            // Ids count down as 40-digit hex: index 0 gets the id of 300 (ending in 12c), index
            // 299 gets the id of 1.
            commit.id = fmt::format("{:040x}", commit_count - index);
            commit.summary = fmt::format("Change {}", index);
            commit.author_name = "Ada";
            commit.relative_time = "2 days ago";
            // The first commit's body holds 80 lines each followed by a blank one, tall enough for
            // the commit detail to scroll.
            if (index == 0)
                for (int line = 0; line < 80; ++line)
                    commit.body += fmt::format("Paragraph line {}\n\n", line);
            // Each commit's parent is the id of the next one in the list, and the last has none,
            // giving one straight line of history.
            if (index + 1 < commit_count)
                commit.parents.push_back(fmt::format("{:040x}", commit_count - index - 1));
            snapshot.history.push_back(std::move(commit));
        }
        return std::make_unique<GitClientApp>(Demonstration{}, std::move(snapshot),
                                              std::move(diffs));
    }

    // A key and the frame the window draws after it.
    bool press_key(GitClientApp& app, Key name, char32_t character = 0,
                   orvo_ui::Modifiers modifiers = {}, orvo_ui::Size size = {1280, 800}) {
        // Rendering after the key refreshes the frame memory that change_row_in_view and
        // commit_row_in_view read.
        const bool taken = key(app, name, character, modifiers);
        (void)render(app, size);
        return taken;
    }

    // Sends a key without going through the fixture, so the repeat and release cases can be built:
    // a press is marked as an auto-repeat, and a release carries no text and no repeat flag.
    static bool held(GitClientApp& app, Key name, char32_t character, bool pressed = true) {
        KeyEvent event;
        event.key = name;
        event.character = character;
        event.text = pressed ? std::string(1, static_cast<char>(character)) : "";
        event.pressed = pressed;
        event.repeat = pressed;
        return app.handle_event(event);
    }

    static orvo_ui::Point centre(const orvo_ui::Rect& rect) {
        return {rect.x + rect.w / 2, rect.y + rect.h / 2};
    }

    // The selected change's row, as the last frame drew it, lies whole inside the list.
    static bool change_row_in_view(const GitClientApp& app) {
        // Looks for the selected row among the hit rectangles the last frame recorded, which exist
        // only for rows that were drawn.
        const ui::ChangesMemory& memory = app.frame().changes;
        const ChangeSelection& selected = app.selected_change();
        return std::ranges::any_of(memory.pane_hits, [&](const ui::PaneHit& hit) {
            // The half-pixel slack at the bottom absorbs fractional row positions; the top edge
            // must not sit above the list at all.
            return hit.kind == ui::PaneHitKind::Row && hit.area == selected.area &&
                   hit.index == selected.index && hit.rect.top() >= memory.list.top() &&
                   hit.rect.bottom() <= memory.list.bottom() + 0.5;
        });
    }

    // The selected commit's row lies inside the list as drawn.
    static bool commit_row_in_view(const GitClientApp& app) {
        const ui::HistoryMemory& memory = app.frame().history;
        // The row's top is its position in the whole list minus the scroll: with a pitch of 36,
        // row 20 and a scroll of 600, the top is 120 inside the list.
        const double top =
            memory.row_pitch * static_cast<double>(app.selected_commit()) - app.scroll().history;
        // The row must start at or below the list's top and end within its height, again with half
        // a pixel of slack.
        return top >= 0 && top + memory.row_height <= memory.list.h + 0.5;
    }
};

// For each screen and width, pressing Tab from no focus must visit the regions actually on screen
// in order and then wrap to the first.
TEST_F(FocusKeys, TabGoesRoundTheRegionsShownAndShiftTabBack) {
    using R = FocusRegion;
    struct Case {
        std::string_view name;
        Screen screen;
        orvo_ui::Size size;
        bool open_flap;
        std::vector<FocusRegion> round;
    };
    // A narrow window without the flap offers only the main pane's region; with the overlay open
    // it offers only the flap's regions.
    const Case cases[] = {
        {"changes, wide",
         Screen::Changes,
         {1280, 800},
         false,
         {R::ChangeLists, R::CommitBox, R::CommitDescription, R::Diff}},
        {"changes, narrow", Screen::Changes, {700, 800}, false, {R::Diff}},
        {"changes, narrow overlay",
         Screen::Changes,
         {700, 800},
         true,
         {R::ChangeLists, R::CommitBox, R::CommitDescription}},
        {"history, wide",
         Screen::History,
         {1280, 800},
         false,
         {R::HistoryFilter, R::CommitList, R::CommitDetail}},
        {"history, narrow", Screen::History, {700, 800}, false, {R::CommitDetail}},
        {"history, narrow overlay",
         Screen::History,
         {700, 800},
         true,
         {R::HistoryFilter, R::CommitList}},
        {"branches",
         Screen::Branches,
         {1280, 800},
         false,
         {R::BranchBox, R::BranchesCard, R::TagsCard, R::StashesCard, R::RemotesCard}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = demonstration_app();
        app->switch_screen(c.screen);
        (void)render(*app, c.size);
        // The flap opens after the first frame has set up the narrow layout, and the second render
        // records the overlay's regions for Tab to walk.
        if (c.open_flap)
            app->flap().open = orvo_ui::nav_split::FlapOpen::Open;
        (void)render(*app, c.size);
        std::vector<FocusRegion> forward;
        // One Tab more than the round has regions, so the last press shows the wrap back to the
        // first.
        for (size_t i = 0; i <= c.round.size(); ++i) {
            ASSERT_TRUE(press_key(*app, Key::Tab, 0, {}, c.size));
            forward.push_back(app->focused_region());
        }
        std::vector<FocusRegion> expected = c.round;
        // The expected sequence ends where it began, since the extra Tab wraps round.
        expected.push_back(c.round.front()); // round the end
        EXPECT_EQ(forward, expected);
        // From the first region of the round, Shift+Tab goes back to the last.
        ASSERT_TRUE(press_key(*app, Key::Tab, 0, {.shift = true}, c.size));
        EXPECT_EQ(app->focused_region(), c.round.back()) << "Shift+Tab goes back round";
    }
}

// Tabbing onto a text region gives its input the typing, and tabbing off takes it away without
// adding a tab to the text.
TEST_F(FocusKeys, TabIntoATextInputGivesItTheTypingAndTabLeavesIt) {
    auto app = demonstration_app();
    (void)render(*app);
    app->focus_region(FocusRegion::ChangeLists);
    // The Tab from the change lists lands on the commit box, whose input then receives the text
    // event below.
    ASSERT_TRUE(press_key(*app, Key::Tab));
    EXPECT_EQ(app->focused_input(), FocusedInput::CommitMessage);
    type(*app, "x");
    EXPECT_EQ(app->commit_input().text(), "x");
    ASSERT_TRUE(press_key(*app, Key::Tab));
    EXPECT_EQ(app->focused_input(), FocusedInput::CommitDescription);
    ASSERT_TRUE(press_key(*app, Key::Tab));
    EXPECT_EQ(app->focused_region(), FocusRegion::Diff);
    EXPECT_EQ(app->focused_input(), FocusedInput::None);
    EXPECT_EQ(app->commit_input().text(), "x") << "Tab never types";
    EXPECT_EQ(app->description_input().text(), "");
}

// A press selects the region under it: a change row, the main content, a commit row, or nothing
// for the title block.
TEST_F(FocusKeys, APressFocusesTheRegionUnderIt) {
    auto app = long_app();
    (void)render(*app);
    const ui::ChangesMemory& changes = app->frame().changes;
    // Finds the first recorded hit whose kind is Row, projecting each hit onto its kind.
    const auto row = std::ranges::find(changes.pane_hits, ui::PaneHitKind::Row, &ui::PaneHit::kind);
    ASSERT_NE(row, changes.pane_hits.end());
    ASSERT_TRUE(press(*app, centre(row->rect)));
    EXPECT_EQ(app->focused_region(), FocusRegion::ChangeLists);
    ASSERT_TRUE(press(*app, centre(app->frame().content_main)));
    EXPECT_EQ(app->focused_region(), FocusRegion::Diff);

    app->switch_screen(Screen::History);
    (void)render(*app);
    // The third drawn row both selects commit 2 and focuses the commit list.
    ASSERT_TRUE(press(*app, centre(app->frame().history.rows[2])));
    EXPECT_EQ(app->focused_region(), FocusRegion::CommitList);
    EXPECT_EQ(app->selected_commit(), 2U);
    ASSERT_TRUE(press(*app, centre(app->frame().content_main)));
    EXPECT_EQ(app->focused_region(), FocusRegion::CommitDetail);
    // The title block belongs to no region, so the press clears the focus.
    ASSERT_TRUE(press(*app, centre(app->frame().title_block)));
    EXPECT_EQ(app->focused_region(), FocusRegion::None) << "a press outside every region";
}

// Page, Home, End and the arrows move the selection through the changes and history lists and
// scroll them so the selection stays whole in view.
TEST_F(FocusKeys, PageHomeAndEndMoveThroughTheListsAndKeepTheSelectionInView) {
    auto app = long_app();
    (void)render(*app);
    const ui::ChangesMemory& changes = app->frame().changes;
    // One page is the number of whole rows that fit: with a list 500 high and a pitch of 36,
    // 500/36 rounds down to 13.
    const double pitch = changes.pane_metrics.row_height + changes.pane_metrics.row_gap;
    const auto page = static_cast<size_t>(changes.list.h / pitch);
    ASSERT_GT(page, 1U);

    // No region has focus: the keys go to the screen's list, as the arrows always did.
    ASSERT_TRUE(press_key(*app, Key::PageDown));
    EXPECT_EQ(app->selected_change().index, page);
    EXPECT_TRUE(change_row_in_view(*app));
    ASSERT_TRUE(press_key(*app, Key::End));
    EXPECT_EQ(app->selected_change().index, change_count - 1);
    EXPECT_TRUE(change_row_in_view(*app));
    ASSERT_TRUE(press_key(*app, Key::PageUp));
    // PageUp from the last of the 60 changes moves back one page, to 59 minus the page.
    EXPECT_EQ(app->selected_change().index, change_count - 1 - page);
    EXPECT_TRUE(change_row_in_view(*app));
    ASSERT_TRUE(press_key(*app, Key::Home));
    EXPECT_EQ(app->selected_change().index, 0U);
    EXPECT_TRUE(change_row_in_view(*app));

    app->switch_screen(Screen::History);
    (void)render(*app);
    // Here the commit list gets the focus explicitly; on Changes no region was focused and the
    // keys still went to the list.
    app->focus_region(FocusRegion::CommitList);
    const ui::HistoryMemory& history = app->frame().history;
    // The history page is measured the same way, from the list's height and its row pitch.
    const auto rows = static_cast<size_t>(history.list.h / history.row_pitch);
    ASSERT_TRUE(press_key(*app, Key::PageDown));
    EXPECT_EQ(app->selected_commit(), rows);
    EXPECT_TRUE(commit_row_in_view(*app));
    ASSERT_TRUE(press_key(*app, Key::End));
    EXPECT_EQ(app->selected_commit(), commit_count - 1);
    EXPECT_TRUE(commit_row_in_view(*app));
    ASSERT_TRUE(press_key(*app, Key::Up));
    EXPECT_EQ(app->selected_commit(), commit_count - 2);
    ASSERT_TRUE(press_key(*app, Key::Home));
    EXPECT_EQ(app->selected_commit(), 0U);
    // Home scrolls the history all the way back to the top.
    EXPECT_DOUBLE_EQ(app->scroll().history, 0);
}

// With the diff or the commit detail focused, the keys scroll that view and leave both selections
// as they were.
TEST_F(FocusKeys, TheKeysScrollAFocusedViewAndLeaveTheSelectionAlone) {
    struct Case {
        std::string_view name;
        Screen screen;
        FocusRegion region;
        // Pointer to the ScrollOffsets field the case watches, read through the live scroll state.
        double ScrollOffsets::*offset;
    };
    const Case cases[] = {
        {"diff", Screen::Changes, FocusRegion::Diff, &ScrollOffsets::diff},
        {"commit detail", Screen::History, FocusRegion::CommitDetail, &ScrollOffsets::detail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = long_app();
        app->switch_screen(c.screen);
        (void)render(*app);
        app->focus_region(c.region);
        const ChangeSelection change = app->selected_change();
        const size_t commit = app->selected_commit();
        // A reference into the app's scroll state, so each read below sees the offset the latest
        // key left.
        const double& offset = app->scroll().*c.offset;

        ASSERT_TRUE(press_key(*app, Key::Down));
        // One Down gives the size of a line step, used again for the Up at the end.
        const double line = offset;
        EXPECT_GT(line, 0);
        ASSERT_TRUE(press_key(*app, Key::PageDown));
        // The test expects a line followed by a page to land on the viewport height: the window's
        // 800 minus the header.
        const double viewport = 800 - app->frame().header_height;
        EXPECT_DOUBLE_EQ(offset, viewport) << "a page keeps the last line in view";
        ASSERT_TRUE(press_key(*app, Key::End));
        const double end = offset;
        ASSERT_TRUE(press_key(*app, Key::PageDown));
        // PageDown at the end cannot pass the last scroll position.
        EXPECT_DOUBLE_EQ(offset, end) << "the end is the limit";
        ASSERT_TRUE(press_key(*app, Key::Up));
        // Up from the end takes back exactly one line step.
        EXPECT_DOUBLE_EQ(offset, end - line);
        ASSERT_TRUE(press_key(*app, Key::Home));
        EXPECT_DOUBLE_EQ(offset, 0);

        EXPECT_EQ(app->selected_change(), change);
        EXPECT_EQ(app->selected_commit(), commit);
    }
}

// Space toggles the selected change between unstaged and staged, but only on a fresh press and
// only while the change lists, or no region, have the keys.
TEST_F(FocusKeys, SpaceStagesAndUnstagesTheSelectedChangeOnAFreshPressOnly) {
    auto app = demonstration_app();
    (void)render(*app);
    app->select_change(ChangeArea::Unstaged, 0);
    const std::string path = app->selected_entry()->path;
    const size_t staged = app->snapshot().staged.size();

    ASSERT_TRUE(press_key(*app, Key::Character, U' '));
    ASSERT_EQ(app->snapshot().staged.size(), staged + 1);
    EXPECT_TRUE(std::ranges::any_of(app->snapshot().staged,
                                    [&](const ChangeEntry& e) { return e.path == path; }));

    const RepoSnapshot before = app->snapshot();
    // An auto-repeated Space is consumed yet changes nothing.
    EXPECT_TRUE(held(*app, Key::Character, U' '));
    EXPECT_EQ(app->snapshot(), before) << "auto-repeat does not toggle again";

    app->focus_region(FocusRegion::Diff);
    // With the diff focused Space is not handled at all, and the app reports false.
    EXPECT_FALSE(press_key(*app, Key::Character, U' '));
    EXPECT_EQ(app->snapshot(), before) << "not while the diff has the keys";

    app->focus_region(FocusRegion::ChangeLists);
    const auto entry = std::ranges::find(app->snapshot().staged, path, &ChangeEntry::path);
    // The staged entry's position comes from the iterator's distance from the list's start.
    app->select_change(ChangeArea::Staged,
                       static_cast<size_t>(entry - app->snapshot().staged.begin()));
    ASSERT_TRUE(press_key(*app, Key::Character, U' '));
    EXPECT_EQ(app->snapshot().staged.size(), staged) << "Space on a staged change unstages it";
}

// At both widths, "c" moves the typing into the commit box without adding the letter, opening the
// flap where needed.
TEST_F(FocusKeys, CFocusesTheCommitBoxWithoutTypingIntoIt) {
    struct Case {
        std::string_view name;
        orvo_ui::Size size;
    };
    for (const Case& c : {Case{"wide", {1280, 800}}, Case{"narrow", {700, 800}}}) {
        SCOPED_TRACE(c.name);
        auto app = demonstration_app();
        app->set_commit_message("fix");
        (void)render(*app, c.size);
        app->focus_region(FocusRegion::Diff);
        ASSERT_TRUE(press_key(*app, Key::Character, U'c', {}, c.size));
        EXPECT_EQ(app->focused_input(), FocusedInput::CommitMessage);
        EXPECT_TRUE(app->flap().is_open()) << "the box is shown";
        // A repeat and then the release of the same "c" are both consumed, so neither reaches the
        // box as text.
        EXPECT_TRUE(held(*app, Key::Character, U'c'));
        EXPECT_TRUE(held(*app, Key::Character, U'c', false)) << "the release is the shortcut's";
        EXPECT_EQ(app->commit_input().text(), "fix");
        // Once the key is up, "c" is a letter of the message.
        ASSERT_TRUE(press_key(*app, Key::Character, U'c', {}, c.size));
        EXPECT_EQ(app->commit_input().text(), "fixc");
    }

    auto app = demonstration_app();
    app->switch_screen(Screen::History);
    (void)render(*app);
    // The History screen has no commit box, so "c" is not handled there.
    EXPECT_FALSE(press_key(*app, Key::Character, U'c'));
    EXPECT_EQ(app->focused_input(), FocusedInput::None) << "the commit box is on Changes only";
}

// Escape clears the region focus, after which the digit shortcuts and Down behave as they do with
// nothing focused.
TEST_F(FocusKeys, EscapeLeavesTheFocusedRegionAndKeepsTheOldKeys) {
    auto app = demonstration_app();
    (void)render(*app);
    app->focus_region(FocusRegion::Diff);
    ASSERT_TRUE(press_key(*app, Key::Escape));
    EXPECT_EQ(app->focused_region(), FocusRegion::None);
    ASSERT_TRUE(press_key(*app, Key::Character, U'2'));
    EXPECT_EQ(app->screen(), Screen::History);
    ASSERT_TRUE(press_key(*app, Key::Character, U'1'));
    ASSERT_TRUE(press_key(*app, Key::Down));
    EXPECT_EQ(app->selected_change().index, 1U) << "Down without focus moves the selection";
}

// Focusing each region makes the next frame draw an outline in the accent colour around it.
TEST_F(FocusKeys, TheFocusMarkOutlinesTheFocusedRegion) {
    auto app = long_app();
    (void)render(*app);
    const orvo_ui::Color accent = orvo_ui::Theme::light().accent;
    // Renders a frame and looks for a rounded stroke in the accent colour centred inside the
    // region and no more than 4 pixels smaller than it on either side.
    const auto outlined = [&](const orvo_ui::Rect& region) {
        const orvo_ui::Scene scene = render(*app);
        return std::ranges::any_of(scene.commands(), [&](const orvo_ui::draw::Command& command) {
            const auto* stroke = std::get_if<orvo_ui::draw::StrokeRound>(&command);
            return stroke && stroke->color == accent && region.contains(centre(stroke->rect)) &&
                   stroke->rect.w > region.w - 4 && stroke->rect.h > region.h - 4;
        });
    };
    const struct {
        FocusRegion region;
        Screen screen;
    } cases[] = {{FocusRegion::ChangeLists, Screen::Changes},
                 {FocusRegion::Diff, Screen::Changes},
                 {FocusRegion::CommitList, Screen::History},
                 {FocusRegion::CommitDetail, Screen::History}};
    for (const auto& c : cases) {
        // The region's enum value names the case in failure output.
        SCOPED_TRACE(static_cast<int>(c.region));
        app->switch_screen(c.screen);
        (void)render(*app);
        // The same app carries the previous case's focus, so this expects switching screens to
        // leave no region focused.
        EXPECT_FALSE(ui::focus_mark_rect(*app).has_value());
        app->focus_region(c.region);
        const std::optional<orvo_ui::Rect> mark = ui::focus_mark_rect(*app);
        ASSERT_TRUE(mark.has_value());
        EXPECT_TRUE(outlined(*mark));
    }
}

// In both themes the mark colour must reach a contrast ratio of at least 3 against each surface it
// can be drawn on.
TEST_F(FocusKeys, TheFocusMarkStandsOutFromTheSurfacesItSitsOn) {
    for (const orvo_ui::Theme& theme : {orvo_ui::Theme::light(), orvo_ui::Theme::dark()}) {
        const orvo_ui::Color mark = ui::focus_mark_colour(theme);
        for (const orvo_ui::Color surface : {theme.background, theme.surface, theme.raised})
            EXPECT_GE(orvo_ui::contrast_ratio(mark, surface), 3.0);
    }
}

} // namespace
} // namespace git_client::testing
