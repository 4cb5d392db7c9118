#include "app/app_fixture.hpp"
#include "ui/refs_fixture.hpp"

#include <gtest/gtest.h>

namespace git_client::ui {
namespace {

using testing::open_app;
using testing::repo_with_identity;
using testing::TestRepo;

std::string current_branch(const TestRepo& repo) {
    std::string name = repo.git({"rev-parse", "--abbrev-ref", "HEAD"});
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

class RefsPressTest : public RefsScreenFixture {
  protected:
    void SetUp() override { repo.commit_file("a.txt", "one\n", "first"); }

    TestRepo repo = repo_with_identity("refs-press");
};

TEST_F(RefsPressTest, PressingAnotherBranchChecksItOut) {
    repo.git({"branch", "topic"});
    const auto app = open_app(repo);
    ASSERT_TRUE(app);
    press(*app, RefsHitKind::Checkout, "topic");
    EXPECT_EQ(current_branch(repo), "topic");
    EXPECT_EQ(app->snapshot().head, "topic") << "the snapshot was reloaded";
    EXPECT_EQ(app->status_message(), std::nullopt);
}

TEST_F(RefsPressTest, PressingTheCrossDeletesTheBranchAtOnce) {
    repo.git({"branch", "gone"});
    const auto app = open_app(repo);
    ASSERT_TRUE(app);
    press(*app, RefsHitKind::Delete, "gone");
    EXPECT_EQ(repo.git({"branch", "--list", "gone"}), "");
    (void)draw(*app);
    EXPECT_EQ(find_hit(*app, RefsHitKind::Checkout, "gone"), nullptr);
}

TEST_F(RefsPressTest, PressingApplyRestoresTheStashedChange) {
    repo.write("a.txt", "two\n");
    repo.git({"stash"});
    ASSERT_EQ(repo.read("a.txt"), "one\n");
    const auto app = open_app(repo);
    ASSERT_TRUE(app);
    press(*app, RefsHitKind::ApplyStash, {}, 0);
    EXPECT_EQ(repo.read("a.txt"), "two\n");
}

TEST_F(RefsPressTest, TheBranchButtonCreatesAndChecksOutTheTypedName) {
    const auto app = open_app(repo);
    ASSERT_TRUE(app);
    app->set_branch_name("  feature/typed ");
    const auto texts = draw(*app).texts();
    EXPECT_NE(std::ranges::find(texts, "Branch"), texts.end());
    const orvo_ui::Rect button = app->frame().refs.branch_button;
    ASSERT_FALSE(button.empty());
    EXPECT_TRUE(refs_click(*app, button.centre()));
    EXPECT_EQ(current_branch(repo), "feature/typed");
    EXPECT_EQ(app->branch_input().text(), "");
}

TEST_F(RefsPressTest, BranchControlsAreLeftOutOfANarrowWindow) {
    const auto app = open_app(repo);
    ASSERT_TRUE(app);
    (void)draw(*app, 700);
    EXPECT_EQ(app->branch_input().rect().x, 180);
    const auto texts = draw(*app, 600).texts();
    EXPECT_TRUE(app->branch_input().rect().empty());
    EXPECT_TRUE(app->frame().refs.branch_button.empty());
    EXPECT_EQ(std::ranges::find(texts, "Branch"), texts.end());
}

TEST_F(RefsPressTest, ADetachedHeadHasNoCurrentBranch) {
    repo.git({"checkout", "--detach"});
    const auto app = open_app(repo);
    ASSERT_TRUE(app);
    const auto texts = draw(*app).texts();
    EXPECT_NE(std::ranges::find(texts, "detached"), texts.end());
    EXPECT_NE(find_hit(*app, RefsHitKind::Checkout, "main"), nullptr);
}

} // namespace
} // namespace git_client::ui
