#include "app/app_fixture.hpp"
#include "ui/refs_fixture.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace git_client::ui {
namespace {

using testing::open_app;
using testing::repo_with_identity;
using testing::TestRepo;

bool shows(const orvo_ui::Scene& scene, std::string_view text) {
    const auto texts = scene.texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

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

// A local branch may be named like a remote-tracking one: each row checks out its own.
TEST_F(RefsPressTest, TheRemoteTrackingRowChecksOutTheRemoteTrackingBranch) {
    const std::string remote_commit = repo.git({"rev-parse", "HEAD"});
    repo.git({"update-ref", "refs/remotes/origin/main", "HEAD"});
    repo.commit_file("b.txt", "two\n", "second");
    repo.git({"branch", "origin/main"});
    const auto app = open_app(repo);
    ASSERT_TRUE(app);
    draw(*app);
    const auto& hits = app->frame().refs.hits;
    const auto remote = std::ranges::find_if(hits, [](const RefsHit& hit) {
        return hit.kind == RefsHitKind::Checkout && hit.branch == "origin/main" && hit.remote;
    });
    ASSERT_NE(remote, hits.end());
    EXPECT_TRUE(refs_click(*app, remote->rect.centre()));
    EXPECT_EQ(repo.git({"rev-parse", "HEAD"}), remote_commit);
    EXPECT_EQ(current_branch(repo), "HEAD") << "detached, not on the local origin/main";
}

// A branch whose commits nothing else keeps is lost by a delete: the cross asks first, the
// question belongs to that branch alone, and any other press drops it.
TEST_F(RefsPressTest, TheCrossAsksFirstAndDeletesOnlyTheBranchItAskedFor) {
    repo.git({"branch", "gone"});
    repo.git({"checkout", "-q", "-b", "unmerged"});
    repo.commit_file("b.txt", "only here\n", "only on unmerged");
    repo.git({"checkout", "-q", "main"});
    const auto app = open_app(repo);
    ASSERT_TRUE(app);

    press(*app, RefsHitKind::Delete, "unmerged");
    EXPECT_TRUE(app->delete_branch_armed("unmerged"));
    EXPECT_TRUE(shows(draw(*app), "Delete?"));
    EXPECT_NE(repo.git({"branch", "--list", "unmerged"}), "") << "the first press only asks";

    press(*app, RefsHitKind::Delete, "gone");
    EXPECT_TRUE(app->delete_branch_armed("gone")) << "another branch's cross asks anew";
    EXPECT_NE(repo.git({"branch", "--list", "gone"}), "");
    EXPECT_NE(repo.git({"branch", "--list", "unmerged"}), "");

    press(*app, RefsHitKind::Checkout, "gone");
    EXPECT_EQ(app->pending_confirmation(), PendingConfirmation{});
    repo.git({"checkout", "-q", "main"});
    app->reload();

    press(*app, RefsHitKind::Delete, "unmerged");
    press(*app, RefsHitKind::Delete, "unmerged");
    EXPECT_EQ(repo.git({"branch", "--list", "unmerged"}), "") << "confirmed, even unmerged";
    EXPECT_NE(repo.git({"branch", "--list", "gone"}), "");
    (void)draw(*app);
    EXPECT_EQ(find_hit(*app, RefsHitKind::Checkout, "unmerged"), nullptr);
    EXPECT_FALSE(shows(draw(*app), "Delete?"));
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
