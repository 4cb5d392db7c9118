// The selected commit's files in the History screen: the keys into them and into a file's diff
// and back, presses on their rows, the accessibility nodes, and the filter over the list.
#include "frame_fixture.hpp"
#include "repo/diff_parser.hpp"
#include "ui/frame/frame_memory.hpp"

#include <fmt/format.h>
#include <string>

namespace git_client::testing {
namespace {

using orvo_ui::AccessAction;
using orvo_ui::AccessActionKind;
using orvo_ui::Key;

constexpr size_t file_count = 80;

class HistoryFiles : public FrameTest {
  protected:
    // Commits (three unless asked); the first changed 80 files, each with a 200-line diff, so that
    // the files and a diff both run past the view.
    static std::unique_ptr<GitClientApp> app_with_files(size_t commits = 3) {
        RepoSnapshot snapshot;
        snapshot.name = "files";
        snapshot.head = "main";
        DiffTable diffs;
        std::string text = "@@ -0,0 +1,200 @@\n";
        for (int line = 0; line < 200; ++line)
            text += fmt::format("+line {}\n", line);
        for (size_t index = 0; index < commits; ++index) {
            CommitSummary commit;
            commit.id = fmt::format("{:040x}", commits - index);
            commit.summary = fmt::format("Change {}", index);
            commit.author_name = index == 1 ? "Bo" : "Ada";
            commit.relative_time = "2 days ago";
            if (index + 1 < commits)
                commit.parents.push_back(fmt::format("{:040x}", commits - index - 1));
            snapshot.history.push_back(std::move(commit));
        }
        for (size_t i = 0; i < file_count; ++i) {
            const std::string path = fmt::format("src/file_{}.cpp", i);
            snapshot.history[0].files.push_back(
                {path, std::nullopt, 200, 0, ChangeArea::Staged, ChangeKind::Added});
            diffs.emplace(DiffKey{path, true}, file_diff(path, text));
        }
        auto app =
            std::make_unique<GitClientApp>(Demonstration{}, std::move(snapshot), std::move(diffs));
        app->switch_screen(Screen::History);
        return app;
    }

    bool press_key(GitClientApp& app, Key name) {
        const bool taken = key(app, name);
        (void)render(app);
        return taken;
    }

    bool activate(GitClientApp& app, std::string_view id) {
        const bool handled = app.perform_action(id, AccessAction::of(AccessActionKind::Click));
        (void)render(app);
        return handled;
    }

    static bool file_row_in_view(const GitClientApp& app, size_t index) {
        const ui::HistoryMemory& memory = app.frame().history;
        return std::ranges::any_of(memory.file_rows, [&](const ui::CommitFileRow& row) {
            return row.index == index && row.rect.top() >= app.frame().content_main.top() &&
                   row.rect.bottom() <= app.frame().content_main.bottom() + 0.5;
        });
    }
};

// Enter goes from the list into the files and from a file into its diff; Escape comes back out
// the same way. The arrows move through the files in view and scroll an open diff.
TEST_F(HistoryFiles, KeysGoIntoAFileAndBack) {
    auto app = app_with_files();
    (void)render(*app);
    app->focus_region(FocusRegion::CommitList);
    ASSERT_TRUE(press_key(*app, Key::Enter));
    EXPECT_EQ(app->focused_region(), FocusRegion::CommitDetail);
    EXPECT_EQ(app->commit_file(), 0u);
    for (int i = 0; i < 40; ++i)
        (void)press_key(*app, Key::Down);
    EXPECT_EQ(app->commit_file(), 40u);
    EXPECT_TRUE(file_row_in_view(*app, 40));

    ASSERT_TRUE(press_key(*app, Key::Enter));
    ASSERT_TRUE(app->commit_diff_open());
    ASSERT_NE(app->open_commit_diff(), nullptr);
    EXPECT_EQ(app->open_commit_diff()->path, "src/file_40.cpp");
    (void)press_key(*app, Key::PageDown);
    EXPECT_GT(app->scroll().commit_diff, 0);
    EXPECT_EQ(app->commit_file(), 40u) << "the keys scroll the diff, not the files";

    ASSERT_TRUE(press_key(*app, Key::Escape));
    EXPECT_FALSE(app->commit_diff_open());
    EXPECT_EQ(app->commit_file(), 40u) << "back at the file it left";
    ASSERT_TRUE(press_key(*app, Key::Escape));
    EXPECT_EQ(app->focused_region(), FocusRegion::CommitList);
    (void)press_key(*app, Key::Down);
    EXPECT_EQ(app->selected_commit(), 1u);
    EXPECT_FALSE(app->commit_file());
}

// A press on a file's row opens its diff, the bar's "← Files" goes back.
TEST_F(HistoryFiles, PressesOpenAFileAndGoBack) {
    auto app = app_with_files();
    (void)render(*app);
    const auto& rows = app->frame().history.file_rows;
    ASSERT_GT(rows.size(), 3u);
    const ui::CommitFileRow third = rows[2];
    ASSERT_TRUE(press(*app, third.rect.centre()));
    (void)render(*app);
    ASSERT_TRUE(app->commit_diff_open());
    EXPECT_EQ(app->commit_file(), third.index);
    const orvo_ui::Rect back = app->frame().history.back_button;
    ASSERT_FALSE(back.empty());
    ASSERT_TRUE(press(*app, back.centre()));
    (void)render(*app);
    EXPECT_FALSE(app->commit_diff_open());
    EXPECT_TRUE(app->frame().history.back_button.empty());
}

// Every file is a node a script can open, in view or not; an open diff publishes its lines in view
// and the way back.
TEST_F(HistoryFiles, FilesAndDiffLinesAreNodes) {
    auto app = app_with_files();
    (void)render(*app);
    const orvo_ui::AccessNode root = app->accessibility();
    const orvo_ui::AccessNode* last = root.find(fmt::format("git.commit-file:{}", file_count - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->label, fmt::format("Added src/file_{}.cpp, +200 −0", file_count - 1));
    EXPECT_EQ(root.find(fmt::format("git.commit-file:{}", file_count)), nullptr);

    ASSERT_TRUE(activate(*app, fmt::format("git.commit-file:{}", file_count - 1)));
    ASSERT_TRUE(app->commit_diff_open());
    EXPECT_EQ(app->commit_file(), file_count - 1);
    const orvo_ui::AccessNode open = app->accessibility();
    const orvo_ui::AccessNode* line = open.find("git.commit-diff-line:1");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->label, "added line 1: line 0");
    EXPECT_EQ(open.find("git.commit-file:0"), nullptr) << "the files give way to the diff";

    ASSERT_TRUE(activate(*app, "git.commit-files-back"));
    EXPECT_FALSE(app->commit_diff_open());
}

// The filter narrows the list as it is typed, its rows and nodes are the matching commits, and a
// press selects the commit its row shows.
TEST_F(HistoryFiles, TheFilterNarrowsTheListItShows) {
    auto app = app_with_files();
    (void)render(*app);
    ASSERT_TRUE(app->perform_action("git.history-filter", AccessAction::set_value("bo")));
    (void)render(*app);
    EXPECT_EQ(app->shown_commits(), (std::vector<size_t>{1}));
    const std::vector<orvo_ui::Rect>& rows = app->frame().history.rows;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(app->accessibility().find(fmt::format("git.commit:{:040x}", 2)), nullptr);
    EXPECT_EQ(app->accessibility().find(fmt::format("git.commit:{:040x}", 3)), nullptr);
    ASSERT_TRUE(press(*app, rows[0].centre()));
    EXPECT_EQ(app->selected_commit(), 1u);

    // The start of an id finds its commit; a text inside an id does not.
    app->history_filter_input().set_text(fmt::format("{:039x}", 0));
    EXPECT_EQ(app->shown_commits().size(), 3u);
    app->history_filter_input().set_text("0003");
    EXPECT_TRUE(app->shown_commits().empty());
}

// A list scrolled deep down and then narrowed shows its matches from their top, as far down as
// the selection needs (in the window, a filter typed at the end of a long list once showed
// nothing at all).
TEST_F(HistoryFiles, ANarrowedListStartsAtItsTop) {
    auto app = app_with_files(200);
    (void)render(*app);
    app->focus_region(FocusRegion::CommitList);
    (void)key(*app, Key::End);
    (void)render(*app);
    ASSERT_GT(app->scroll().history, 1000);
    app->history_filter_input().set_text("change 19");
    (void)render(*app);
    ASSERT_EQ(app->shown_commits().size(), 11u);
    const ui::HistoryMemory& memory = app->frame().history;
    ASSERT_EQ(memory.rows.size(), 11u);
    const orvo_ui::Rect selected = memory.rows.back(); // "Change 199", selected by End
    EXPECT_GE(selected.top(), memory.list.top());
    EXPECT_LE(selected.bottom(), memory.list.bottom());
    EXPECT_GT(memory.rows.front().bottom(), memory.list.top() - memory.list.h);
}

} // namespace
} // namespace git_client::testing
