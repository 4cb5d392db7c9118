// Staging a conflicted file that still has conflict markers records the markers as its content:
// the window asks first, a typed request does not. Judged by git on a real merge conflict.
#include "actions/operation.hpp"
#include "ui/press_fixture.hpp"

#include <gtest/gtest.h>

namespace git_client::testing {
namespace {

// Every test starts from a real merge conflict on c.txt, so porcelain reads "UU c.txt" until git
// records a staged version, which it reports as "M  c.txt".
class ConflictStage : public PressTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(repo.conflict_on("c.txt"));
        ASSERT_EQ(porcelain(repo), "UU c.txt\n");
    }

    // The centre of the button on the first unstaged row, looked up on every call rather than
    // stored, so each press aims at the latest frame.
    orvo_ui::Point plus() const { return row_button(ChangeArea::Unstaged, 0).centre(); }
};

TEST_F(ConflictStage, TheFirstPressAsksAndADeliberateSecondOneStages) {
    open();

    press_at(plus());
    EXPECT_EQ(porcelain(repo), "UU c.txt\n");
    EXPECT_EQ(app->pending_confirmation(), PendingConfirmation{StageConflictedArmed{"c.txt"}});
    EXPECT_EQ(app->frame().status_text, "c.txt still has conflict markers");

    // The second argument marks this press as the repeat of a double-click. It must leave the
    // question armed and stage nothing, so only the next separate press answers it.
    press_at(plus(), true);
    EXPECT_EQ(porcelain(repo), "UU c.txt\n") << "a double-click's repeat confirms nothing";

    press_at(plus());
    EXPECT_EQ(porcelain(repo), "M  c.txt\n");
    EXPECT_NE(app->frame().status_text, "c.txt still has conflict markers");
}

TEST_F(ConflictStage, APressElsewhereOrEscapeDropsTheQuestion) {
    open();
    press_at(plus());
    // A press on the row itself, away from its button, counts as a press elsewhere.
    press_at(row(ChangeArea::Unstaged, 0).centre());
    EXPECT_FALSE(armed());
    press_at(plus());
    press_key(orvo_ui::Key::Escape);
    EXPECT_FALSE(armed());

    press_at(plus());
    EXPECT_EQ(porcelain(repo), "UU c.txt\n") << "asked afresh";
}

TEST_F(ConflictStage, AFileResolvedInTheEditorStagesAtOnce) {
    // Once the file's content carries no conflict markers there is nothing to ask, so a single
    // press stages it.
    repo.write("c.txt", "ours and theirs\n");
    open();

    press_at(plus());

    EXPECT_EQ(porcelain(repo), "M  c.txt\n");
}

TEST_F(ConflictStage, ATypedStageIsNotAsked) {
    open();

    EXPECT_EQ(app->perform_operation(orvo_actions::repository_operation, operation_type_id,
                                     R"({"StageFile":{"path":"c.txt"}})"),
              orvo_actions::ActionOutcome(orvo_actions::Completed{}));

    EXPECT_EQ(porcelain(repo), "M  c.txt\n");
}

} // namespace
} // namespace git_client::testing
