// After a stage, unstage or discard the selection stays with the user's work: the same file while
// it still has changes on the side it was shown, else the entry that took its place in its list.
// Pressed in the window and typed, on a real repository.
#include "actions/operation.hpp"
#include "ui/press_fixture.hpp"

#include <gtest/gtest.h>
#include <string>

namespace git_client::testing {
namespace {

// Unstaged a.txt, b.txt, c.txt; untracked u1.txt, u2.txt; staged s.txt.
class KeptSelection : public PressTest {
  protected:
    void SetUp() override {
        for (const std::string name : {"a.txt", "b.txt", "c.txt", "s.txt"})
            repo.commit_file(name, "one\n", "add " + name);
        for (const std::string name : {"a.txt", "b.txt", "c.txt", "s.txt"})
            repo.write(name, "two\n");
        // s.txt is staged with all of its change, so it appears only in the staged list.
        repo.git({"add", "s.txt"});
        repo.write("u1.txt", "new\n");
        repo.write("u2.txt", "new\n");
    }

    // Selects by pressing the row's centre, then asserts that exactly that area and index were
    // selected, so a layout slip fails here rather than later.
    void select(ChangeArea area, size_t index) {
        press_at(row(area, index).centre());
        ASSERT_EQ(app->selected_change(), (ChangeSelection{area, index}));
    }

    // Pairs the selected area with the path shown, so expectations read as a list and a file name.
    [[nodiscard]] std::pair<std::optional<ChangeArea>, std::string> selected() const {
        return {app->selected_change().area, path_of_selection()};
    }
};

// The row whose button is pressed may differ from the selected one; the expected fields give the
// selection after the press.
struct PressCase {
    const char* name;
    ChangeArea selected_area;
    size_t selected_index;
    ChangeArea pressed_area; // the row whose button is pressed
    size_t pressed_index;
    ChangeArea expected_area;
    const char* expected_path;
};

TEST_F(KeptSelection, AfterARowButtonThePressedListKeepsItsPlace) {
    const PressCase cases[] = {
        {"staging the selected file selects the next one", ChangeArea::Unstaged, 1,
         ChangeArea::Unstaged, 1, ChangeArea::Unstaged, "c.txt"},
        {"staging the last one selects the new last one", ChangeArea::Unstaged, 2,
         ChangeArea::Unstaged, 2, ChangeArea::Unstaged, "b.txt"},
        {"staging another file keeps the selected one", ChangeArea::Unstaged, 1,
         ChangeArea::Unstaged, 0, ChangeArea::Unstaged, "b.txt"},
        {"untracked files follow the same rule", ChangeArea::Untracked, 0, ChangeArea::Untracked, 0,
         ChangeArea::Untracked, "u2.txt"},
        {"a list left empty gives way to the first non-empty list", ChangeArea::Staged, 0,
         ChangeArea::Staged, 0, ChangeArea::Unstaged, "a.txt"},
    };
    // Each case reopens the app on the repository as it stands. Afterwards, reset -q clears the
    // index back to HEAD without touching the working files, and adding s.txt again restores the
    // setup.
    for (const PressCase& c : cases) {
        open();
        select(c.selected_area, c.selected_index);

        press_at(row_button(c.pressed_area, c.pressed_index).centre());

        EXPECT_EQ(selected(),
                  std::make_pair(std::optional(c.expected_area), std::string(c.expected_path)))
            << c.name;
        repo.git({"reset", "-q"});
        repo.git({"add", "s.txt"});
    }
}

TEST_F(KeptSelection, ATypedStageFollowsTheSameRule) {
    open();
    select(ChangeArea::Unstaged, 1);

    // The same stage as pressing b.txt's button, sent as a typed repository operation with a JSON
    // payload. It must complete, and the selection then moves to c.txt just as after a press.
    EXPECT_EQ(app->perform_operation(orvo_actions::repository_operation, operation_type_id,
                                     R"({"StageFile":{"path":"b.txt"}})"),
              orvo_actions::ActionOutcome(orvo_actions::Completed{}));

    EXPECT_EQ(selected(),
              std::make_pair(std::optional(ChangeArea::Unstaged), std::string("c.txt")));
}

TEST_F(KeptSelection, ADiscardedFileGivesWayToTheNext) {
    open();
    select(ChangeArea::Unstaged, 0);

    // The discard button is pressed twice before the checks. Then a.txt holds its committed
    // content again, and b.txt, the next entry, is selected.
    press_at(discard_file().centre());
    press_at(discard_file().centre());

    EXPECT_EQ(repo.read("a.txt"), "one\n");
    EXPECT_EQ(selected(),
              std::make_pair(std::optional(ChangeArea::Unstaged), std::string("b.txt")));
}

// A long diff of many hunks, scrolled down: staging the hunk in view keeps the file and the place.
TEST_F(KeptSelection, AHunkStagedFarDownKeepsTheFileAndTheScroll) {
    std::string base;
    std::string changed;
    for (int i = 1; i <= 400; ++i) {
        base += std::to_string(i) + "\n";
        changed += (i % 10 == 5 ? "changed " : "") + std::to_string(i) + "\n";
    }
    repo.commit_file("long.txt", base, "long");
    repo.write("long.txt", changed);
    open();
    // long.txt sorts after a.txt, b.txt and c.txt in the unstaged list, hence index 3, asserted
    // next.
    select(ChangeArea::Unstaged, 3);
    ASSERT_EQ(path_of_selection(), "long.txt");
    // The diff scroll is set directly; the render then lays out the hunk buttons at that scroll.
    app->scroll().diff = 1200;
    (void)render(*app);
    const orvo_ui::Rect diff_body{0, 120, 1280, 680};
    orvo_ui::Rect button;
    // Takes the first Toggle button whose top lies below y 120, the top of the diff body; only
    // that edge of diff_body is used.
    for (const ui::HunkButton& hunk : app->frame().changes.hunk_buttons)
        if (hunk.kind == ui::HunkButtonKind::Toggle && button.empty() &&
            hunk.rect.top() > diff_body.top())
            button = hunk.rect;
    ASSERT_FALSE(button.empty()) << "a hunk's Stage button is in view";

    press_at(button.centre());

    // A numstat of 1 and 1 means one line added and one removed in the index, so exactly one hunk
    // was staged. The file keeps unstaged changes, so it stays selected and the scroll stays at
    // 1200.
    EXPECT_EQ(repo.git({"diff", "--cached", "--numstat", "--", "long.txt"}), "1\t1\tlong.txt\n");
    EXPECT_EQ(selected(),
              std::make_pair(std::optional(ChangeArea::Unstaged), std::string("long.txt")));
    EXPECT_EQ(app->scroll().diff, 1200);
}

} // namespace
} // namespace git_client::testing
