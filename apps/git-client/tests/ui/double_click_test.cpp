// A double-click is two presses the user meant as one: its second press neither confirms what
// the first one armed nor acts on a row that slid under the pointer because the first one moved
// the rows. Judged by git on real repositories.
#include "actions/operation.hpp"
#include "orvo_ui/base/accessibility.hpp"
#include "ui/press_fixture.hpp"

#include <gtest/gtest.h>
#include <string>

namespace git_client::testing {
namespace {

std::string numbered_lines(int count, int changed_every = 0) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += changed_every && i % changed_every == 1 ? "changed " + std::to_string(i) + "\n"
                                                        : std::to_string(i) + "\n";
    return text;
}

// --- confirmations ---

enum class Confirmed { DiscardFile, DiscardHunk, DeleteBranch };

// Runs each test once for each armed-then-confirmed control. `GetParam()` picks the control's
// screen, its rectangle, its accessibility node and what git should report once it is confirmed.
class Confirmations : public PressTest, public ::testing::WithParamInterface<Confirmed> {
  protected:
    void SetUp() override {
        repo.commit_file("notes.txt", numbered_lines(30), "base");
        repo.git({"branch", "topic"});
        repo.write("notes.txt", numbered_lines(30, 29));
    }

    [[nodiscard]] static Screen screen() {
        return GetParam() == Confirmed::DeleteBranch ? Screen::Branches : Screen::Changes;
    }

    [[nodiscard]] orvo_ui::Rect control() const {
        switch (GetParam()) {
        case Confirmed::DiscardFile:
            return discard_file();
        case Confirmed::DiscardHunk:
            return hunk_button(0, ui::HunkButtonKind::Discard);
        case Confirmed::DeleteBranch:
            return delete_branch("topic");
        }
        return {};
    }

    [[nodiscard]] static std::string node_id() {
        switch (GetParam()) {
        case Confirmed::DiscardFile:
            return "git.discard-file";
        case Confirmed::DiscardHunk:
            return "git.hunk:0:Discard";
        case Confirmed::DeleteBranch:
            return "git.branch.delete:topic";
        }
        return {};
    }

    // What the confirmed press changes, as git reports it.
    [[nodiscard]] std::string judged() const {
        // For a branch, `git branch --list topic` prints the branch only while it exists. For the
        // other controls, the file's contents change once the discard happens.
        return GetParam() == Confirmed::DeleteBranch ? repo.git({"branch", "--list", "topic"})
                                                     : repo.read("notes.txt");
    }

    // This is the text input on the same screen as the control. The Escape test focuses it to
    // check that Escape both disarms and unfocuses.
    [[nodiscard]] orvo_ui::TextInput& screen_input() const {
        return screen() == Screen::Branches ? app->branch_input() : app->commit_input();
    }
};

// Only the first press of the run may arm. The repeats must be dropped, not treated as a
// confirmation or as a press elsewhere that disarms.
TEST_P(Confirmations, ADoubleOrTripleClickOnlyArms) {
    open(screen());
    const std::string before = judged();
    const orvo_ui::Point at = control().centre();
    ASSERT_GT(at.x, 0) << "the control is drawn";

    click_run(at, 3);

    EXPECT_EQ(judged(), before);
    EXPECT_TRUE(armed()) << "the repeats neither confirm nor disarm";
    // This confirms the control still lies under the same point, so the separate press lands on
    // it.
    ASSERT_TRUE(control().contains(at));
    press_at(at);
    EXPECT_NE(judged(), before) << "a deliberate press confirms";
    EXPECT_FALSE(armed());
}

// An accessibility Click on the control's node id confirms the armed control. The `node_id()`
// strings must match the ids the UI gives these controls.
TEST_P(Confirmations, AnActivationConfirmsWhateverThePointerDidBefore) {
    open(screen());
    const std::string before = judged();
    click_run(control().centre(), 2);

    EXPECT_TRUE(app->perform_action(node_id(),
                                    orvo_ui::AccessAction::of(orvo_ui::AccessActionKind::Click)));

    EXPECT_NE(judged(), before);
}

TEST_P(Confirmations, EscapeDisarmsWithOrWithoutAFocusedInput) {
    for (const bool focused : {false, true}) {
        // Each pass reopens the screen and arms the control again. The first pass confirmed
        // nothing, so the second starts from the same repository.
        open(screen());
        press_at(control().centre());
        ASSERT_TRUE(armed());
        if (focused) {
            press_at(screen_input().rect().centre());
            ASSERT_TRUE(screen_input().focused());
            ASSERT_TRUE(armed()) << "focusing an input leaves the confirmation armed";
        }

        EXPECT_TRUE(press_key(orvo_ui::Key::Escape));

        EXPECT_FALSE(armed()) << (focused ? "focused" : "no focus");
        EXPECT_FALSE(screen_input().focused()) << "Escape still lets go of the input";
    }
}

// The name generator gives each instance a readable suffix instead of an index.
INSTANTIATE_TEST_SUITE_P(Controls, Confirmations,
                         ::testing::Values(Confirmed::DiscardFile, Confirmed::DiscardHunk,
                                           Confirmed::DeleteBranch),
                         [](const auto& info) {
                             switch (info.param) {
                             case Confirmed::DiscardFile:
                                 return "DiscardFile";
                             case Confirmed::DiscardHunk:
                                 return "DiscardHunk";
                             case Confirmed::DeleteBranch:
                                 return "DeleteBranch";
                             }
                             return "";
                         });

// --- rows that move under the pointer ---

using MovingRows = PressTest;

// The first press stages a.txt, so b.txt moves into the unstaged row under the pointer. In
// porcelain output, "M " in the first column is staged and " M" is unstaged. The expected output
// shows the two repeats touched nothing.
TEST_F(MovingRows, ThreeQuickPressesOnAPlusStageOneFile) {
    for (const std::string name : {"a.txt", "b.txt", "c.txt"}) {
        repo.commit_file(name, "one\n", "add " + name);
        repo.write(name, "two\n");
    }
    open();
    const orvo_ui::Point at = row_button(ChangeArea::Unstaged, 0).centre();

    click_run(at, 3);
    EXPECT_EQ(porcelain(repo), "M  a.txt\n M b.txt\n M c.txt\n");

    // A press outside the run acts on b.txt, the row now under the pointer.
    press_at(at);
    EXPECT_EQ(porcelain(repo), "M  a.txt\nM  b.txt\n M c.txt\n") << "a deliberate press acts";
}

TEST_F(MovingRows, ADoubleClickOnAHunkStagesThatHunkOnly) {
    repo.commit_file("notes.txt", numbered_lines(30), "base");
    repo.write("notes.txt", numbered_lines(30, 29));
    open();
    ASSERT_EQ(path_of_selection(), "notes.txt");

    // After the first press stages hunk 0, the repeat must not toggle it back or stage the next
    // hunk. So exactly one changed line should be staged and one left unstaged.
    click_run(hunk_button(0, ui::HunkButtonKind::Toggle).centre(), 2);

    EXPECT_EQ(repo.git({"diff", "--cached", "--numstat"}), "1\t1\tnotes.txt\n");
    EXPECT_EQ(repo.git({"diff", "--numstat"}), "1\t1\tnotes.txt\n");
}

TEST_F(MovingRows, TheRepeatsAfterADeleteSpareTheBranchBelow) {
    repo.commit_file("a.txt", "one\n", "first");
    repo.git({"branch", "topic-a"});
    repo.git({"branch", "topic-b"});
    open(Screen::Branches);
    const orvo_ui::Point at = delete_branch("topic-a").centre();
    // This press only arms the delete, and the run's first press then confirms it. Deleting
    // topic-a moves topic-b's button up under the pointer.
    press_at(at);
    ASSERT_TRUE(app->delete_branch_armed("topic-a"));

    click_run(at, 3);

    // `--format=%(refname:short)` prints bare names, one per line, so only topic-b may remain.
    EXPECT_EQ(repo.git({"branch", "--list", "topic-*", "--format=%(refname:short)"}), "topic-b\n");
    EXPECT_FALSE(armed()) << "the repeats landed on topic-b's button and were dropped";
}

} // namespace
} // namespace git_client::testing
