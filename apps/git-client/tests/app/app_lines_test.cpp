// Lines chosen in the window's diff, staged, unstaged and discarded: the lines the window shows
// chosen are the lines git then sees moved, in both layouts, by pointer, keys and typed requests.
#include "actions/operation.hpp"
#include "app/app_fixture.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

using orvo_actions::ActionOutcome;
using orvo_actions::Completed;
using orvo_actions::Failed;
using testing::open_app;
using testing::porcelain;
using testing::TestRepo;

// Every line of the committed text differs from its counterpart in `after` or stands between them
// unchanged, so an index or working-tree text read back shows at once which of the two pairs
// moved.
constexpr auto before = "1\n2\n3\n4\n5\n";
// One hunk: " 1", "-2", "+two", " 3", "-4", "+four", " 5" after its header.
constexpr auto after = "1\ntwo\n3\nfour\n5\n";

// Each test starts with a.txt committed as `before` and edited to `after` but not staged; no app
// exists until reopen(), so a test can first stage with git and have the app load that state.
class ChosenLines : public ::testing::Test {
  protected:
    ChosenLines() {
        repo.commit_file("a.txt", before, "first");
        repo.write("a.txt", after);
    }
    // Replaces any earlier app with one loaded from the repository as it stands now; a reference
    // returned earlier no longer names a live app after the next call.
    GitClientApp& reopen() {
        app = open_app(repo);
        return *app;
    }
    // The index of the diff line of `kind` whose text is `text`.
    size_t line(DiffLineKind kind, std::string_view text) const {
        // Searches the diff of the app's selected change, so an app must be open with a change
        // selected.
        const FileDiff& diff = *app->selected_diff();
        for (size_t i = 0; i < diff.lines.size(); ++i)
            if (diff.lines[i].kind == kind && diff.lines[i].text == text)
                return i;
        // The test is marked failed but goes on with index 0, the diff's first line.
        ADD_FAILURE() << "no line " << text;
        return 0;
    }
    // A plain selection anchors at `from`, then a shift-selection extends it to `to`; with `from`
    // equal to `to` one line is chosen.
    void choose(size_t from, size_t to) {
        app->select_line(from, false);
        app->select_line(to, true);
    }
    // `git show :a.txt` prints the blob staged for a.txt, i.e. the index's text rather than the
    // working tree's.
    std::string index_text() const { return repo.git({"show", ":a.txt"}); }
    ActionOutcome perform(const std::string& json) {
        return app->perform_operation(orvo_actions::repository_operation, operation_type_id, json);
    }
    void key(orvo_ui::Key which, bool shift = false) {
        orvo_ui::KeyEvent event;
        event.key = which;
        event.modifiers.shift = shift;
        if (which == orvo_ui::Key::Character) {
            event.character = U' ';
            event.text = " ";
        }
        app->handle_event(event);
    }

    TestRepo repo = testing::repo_with_identity("lines");
    std::unique_ptr<GitClientApp> app;
};

// Choosing "-2" and "+two" stages the first pair only: the index gets "two" but still holds "4".
TEST_F(ChosenLines, StagingTheChosenLinesOfOneChange) {
    GitClientApp& a = reopen();
    choose(line(DiffLineKind::Deleted, "2"), line(DiffLineKind::Added, "two"));
    EXPECT_EQ(a.chosen_lines().size(), 2u);
    a.move_chosen_lines();
    EXPECT_EQ(index_text(), "1\ntwo\n3\n4\n5\n");
    EXPECT_EQ(repo.read("a.txt"), after) << "the working tree is not touched";
    EXPECT_FALSE(a.line_selection()) << "the moved lines are no longer chosen";
}

TEST_F(ChosenLines, AContextLineInTheRangeMovesNothingOfItsOwn) {
    GitClientApp& a = reopen();
    // From the addition of the first pair down to the deletion of the second: "3" between them.
    choose(line(DiffLineKind::Added, "two"), line(DiffLineKind::Deleted, "4"));
    ASSERT_EQ(a.chosen_lines().size(), 2u);
    a.move_chosen_lines();
    // "2" stays (its deletion was not chosen), "two" is added, "4" is removed.
    EXPECT_EQ(index_text(), "1\n2\ntwo\n3\n5\n");
}

// In the split layout a deletion and the addition beside it share one row, so a single plain
// selection chooses both indices, deletion first.
TEST_F(ChosenLines, InTheSplitLayoutARowChoosesBothSides) {
    GitClientApp& a = reopen();
    a.toggle_diff_layout();
    ASSERT_EQ(a.settings().diff_layout, DiffLayout::Split);
    const size_t deletion = line(DiffLineKind::Deleted, "4");
    a.select_line(deletion, false);
    EXPECT_EQ(a.chosen_lines(), (std::vector<size_t>{deletion, line(DiffLineKind::Added, "four")}));
    a.move_chosen_lines();
    EXPECT_EQ(index_text(), "1\n2\n3\nfour\n5\n");
}

// With the whole edit staged, the selected change is the staged one, and moving lines unstages;
// taking "+four" out while "-4" stays applied leaves neither 4 nor four in the index.
TEST_F(ChosenLines, UnstagingAnAdditionAloneLeavesItsDeletionStaged) {
    repo.git({"add", "a.txt"});
    GitClientApp& a = reopen();
    ASSERT_EQ(a.selected_change().area, ChangeArea::Staged);
    const size_t addition = line(DiffLineKind::Added, "four");
    choose(addition, addition);
    a.move_chosen_lines();
    EXPECT_EQ(index_text(), "1\ntwo\n3\n5\n");
    EXPECT_EQ(repo.read("a.txt"), after);
}

// Arming records the chosen lines: widening the choice is expected to disarm it, and choosing the
// same two lines again to arm it once more.
TEST_F(ChosenLines, DiscardAsksForExactlyTheChosenLines) {
    GitClientApp& a = reopen();
    const size_t deletion = line(DiffLineKind::Deleted, "2");
    const size_t addition = line(DiffLineKind::Added, "two");
    choose(deletion, addition);
    a.arm_discard_lines();
    EXPECT_TRUE(a.discard_lines_armed());
    a.select_line(line(DiffLineKind::Added, "four"), true);
    EXPECT_FALSE(a.discard_lines_armed()) << "more lines chosen than were asked about";
    choose(deletion, addition);
    EXPECT_TRUE(a.discard_lines_armed()) << "the same lines again";

    // Discarding "-2" and "+two" puts 2 back in the working tree only, and the confirmation is
    // cleared afterwards.
    a.discard_chosen_lines();
    EXPECT_EQ(repo.read("a.txt"), "1\n2\n3\nfour\n5\n");
    EXPECT_EQ(index_text(), before) << "the index is not touched";
    EXPECT_EQ(a.pending_confirmation(), PendingConfirmation{});
}

// With the diff focused, the first Shift+Down chooses the first changed line and the second
// extends by one; Space then moves the two chosen lines into the index.
TEST_F(ChosenLines, KeysChooseAndStageLines) {
    GitClientApp& a = reopen();
    a.focus_region(FocusRegion::Diff);
    key(orvo_ui::Key::Down, true);
    EXPECT_EQ(a.chosen_lines(), (std::vector<size_t>{line(DiffLineKind::Deleted, "2")}))
        << "Shift+Down starts at the first changed line";
    key(orvo_ui::Key::Down, true);
    EXPECT_EQ(a.chosen_lines().size(), 2u);
    key(orvo_ui::Key::Character); // Space
    EXPECT_EQ(index_text(), "1\ntwo\n3\n4\n5\n");

    // Back on the unstaged change, whose diff now holds only the second pair, Shift+Down chooses
    // "-4"; the first Delete arms, the second discards.
    a.select_change(ChangeArea::Unstaged, 0);
    a.focus_region(FocusRegion::Diff);
    key(orvo_ui::Key::Down, true);
    key(orvo_ui::Key::Delete);
    EXPECT_TRUE(a.discard_lines_armed());
    key(orvo_ui::Key::Delete);
    EXPECT_EQ(repo.read("a.txt"), "1\ntwo\n3\n4\nfour\n5\n")
        << "only the deletion of 4 was chosen: the line comes back, its replacement stays";
}

// Lines are named by side and number: "-" counts on the old side, "+" on the new, so "-2, +2" is
// the deletion of 2 and the addition of two.
TEST_F(ChosenLines, TypedRequestsNameLinesByTheirNumbers) {
    reopen();
    EXPECT_EQ(perform(R"({"StageLines":{"path":"a.txt","lines":"-2, +2"}})"),
              ActionOutcome(Completed{}));
    EXPECT_EQ(index_text(), "1\ntwo\n3\n4\n5\n");
    EXPECT_EQ(perform(R"({"UnstageLines":{"path":"a.txt","lines":"+2"}})"),
              ActionOutcome(Completed{}));
    // Unstaging "+2" takes "two" out of the index with nothing put back for it, leaving 1, 3, 4,
    // 5.
    EXPECT_EQ(index_text(), "1\n3\n4\n5\n");
    // The working tree's diff now numbers the old side from the index: "4" is its third line.
    EXPECT_EQ(perform(R"({"DiscardLines":{"path":"a.txt","lines":"-3,+4"}})"),
              ActionOutcome(Completed{}));
    EXPECT_EQ(repo.read("a.txt"), "1\ntwo\n3\n4\n5\n");

    // A line number past the end of the diff is expected to fail the request and leave git's
    // status exactly as it was.
    const std::string status = porcelain(repo);
    const ActionOutcome refused = perform(R"({"StageLines":{"path":"a.txt","lines":"+9"}})");
    EXPECT_TRUE(std::holds_alternative<Failed>(refused));
    EXPECT_EQ(porcelain(repo), status);
}

} // namespace
} // namespace git_client
