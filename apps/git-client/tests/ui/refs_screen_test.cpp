#include "orvo_ui/widgets/button.hpp"
#include "repo/demonstration.hpp"
#include "ui/references/refs_texts.hpp"
#include "ui/refs_fixture.hpp"

#include <gtest/gtest.h>

namespace git_client::ui {
namespace {

BranchEntry branch(std::string name, bool current, std::optional<std::string> upstream = {},
                   uint32_t ahead = 0, uint32_t behind = 0) {
    return {std::move(name), "abc1234", std::move(upstream), ahead, behind, current, false};
}

TEST(RefsTrackingLine, ShowsTheCurrentBranchsUpstreamOrWhyThereIsNone) {
    struct Case {
        std::vector<BranchEntry> branches;
        std::string expected;
    };
    const Case cases[] = {
        {{branch("topic", false), branch("main", true, "origin/main", 2, 1)}, "origin/main  ↑2 ↓1"},
        {{branch("main", true)}, "no upstream  ↑0 ↓0"},
        {{branch("main", false, "origin/main", 3, 0)}, "detached"},
        {{}, "detached"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tracking_line(c.branches), c.expected);
}

TEST(RefsTexts, ATagsNoteIsItsFirstLineAndNeverItsSignature) {
    struct Case {
        std::string_view message;
        std::string_view note;
    };
    const Case cases[] = {
        {"Release 1.0", "Release 1.0"},
        {"Release 1.0\n\nWith a body", "Release 1.0"},
        {"git-gui 0.10.0\n-----BEGIN PGP SIGNATURE-----\nVersion: GnuPG v1\n\niD8D\n"
         "-----END PGP SIGNATURE-----",
         "git-gui 0.10.0"},
        {"-----BEGIN SSH SIGNATURE-----\nU1NI\n-----END SSH SIGNATURE-----", ""},
        {"Windows line  \r\nsecond", "Windows line"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tag_note(c.message), c.note) << c.message;
}

TEST(RefsTexts, StashReference) {
    EXPECT_EQ(stash_reference(0), "stash@{0}");
    EXPECT_EQ(stash_reference(12), "stash@{12}");
}

class RefsScreenTest : public RefsScreenFixture {
  protected:
    static size_t count(const std::vector<std::string>& texts, const std::string& text) {
        return static_cast<size_t>(std::ranges::count(texts, text));
    }

    LoadedRepository demo = demonstration();
};

TEST_F(RefsScreenTest, TheDemonstrationShowsEveryCardWithoutBranchControls) {
    GitClientApp app(Demonstration{}, demo.snapshot, demo.diffs);
    const auto texts = draw(app).texts();
    for (const char* expected :
         {"main", "origin/main  ↑2 ↓0", "Fetch", "Pull", "Push", "Branches", "Tags", "Stashes",
          "Remotes", "v0.4.0", "stash@{0}", "Apply", "origin"})
        EXPECT_GE(count(texts, expected), 1u) << expected;
    EXPECT_EQ(count(texts, "Branch"), 0u);
    EXPECT_TRUE(app.branch_input().rect().empty());
    EXPECT_TRUE(app.frame().refs.branch_button.empty());
}

TEST_F(RefsScreenTest, PressableEntriesFollowTheKindOfEachBranch) {
    GitClientApp app(Demonstration{}, demo.snapshot, demo.diffs);
    const auto texts = draw(app).texts();

    EXPECT_EQ(find_hit(app, RefsHitKind::Checkout, "main"), nullptr) << "current branch";
    EXPECT_EQ(find_hit(app, RefsHitKind::Delete, "main"), nullptr) << "current branch";
    EXPECT_NE(find_hit(app, RefsHitKind::Checkout, "fix/scene-leak"), nullptr);
    EXPECT_NE(find_hit(app, RefsHitKind::Delete, "fix/scene-leak"), nullptr);
    EXPECT_NE(find_hit(app, RefsHitKind::Checkout, "origin/main"), nullptr);
    EXPECT_EQ(find_hit(app, RefsHitKind::Delete, "origin/main"), nullptr) << "remote-tracking";
    EXPECT_EQ(count(texts, "✕"), 2u) << "the two local branches that are not current";

    const auto& hits = app.frame().refs.hits;
    ASSERT_GE(hits.size(), 3u);
    for (uint64_t i = 0; i < 3; ++i)
        EXPECT_EQ(hits[i].kind, RefsHitKind::RemoteButton);
    for (const StashEntry& stash : demo.snapshot.stashes)
        EXPECT_NE(find_hit(app, RefsHitKind::ApplyStash, {}, stash.index), nullptr);
}

TEST_F(RefsScreenTest, EmptyCardsShowTheirHeaderAndStashesANote) {
    demo.snapshot.tags.clear();
    demo.snapshot.stashes.clear();
    GitClientApp app(Demonstration{}, demo.snapshot, demo.diffs);
    const auto texts = draw(app).texts();
    EXPECT_EQ(count(texts, "No stashed changes"), 1u);
    EXPECT_EQ(count(texts, "Apply"), 0u);
    EXPECT_EQ(count(texts, "0"), 2u) << "the counts of Tags and Stashes";
}

TEST_F(RefsScreenTest, ASignedTagShowsTheFirstLineOfItsMessageOnly) {
    demo.snapshot.tags.at(0).message =
        "Second preview\n\nWith notes\n-----BEGIN PGP SIGNATURE-----\n\niD8D\n"
        "-----END PGP SIGNATURE-----";
    GitClientApp app(Demonstration{}, demo.snapshot, demo.diffs);
    const auto texts = draw(app).texts();
    EXPECT_EQ(count(texts, "Second preview"), 1u);
    for (const std::string& text : texts) {
        EXPECT_EQ(text.find("SIGNATURE"), std::string::npos) << text;
        EXPECT_EQ(text.find("With notes"), std::string::npos) << text;
    }
}

TEST_F(RefsScreenTest, ARemoteIsShownWithoutThePasswordWrittenIntoItsUrl) {
    demo.snapshot.remotes.at(0).url = "https://al:s3cret@example.test/x.git";
    GitClientApp app(Demonstration{}, demo.snapshot, demo.diffs);
    const auto texts = draw(app).texts();
    EXPECT_EQ(count(texts, "https://al@example.test/x.git"), 1u);
    for (const std::string& text : texts)
        EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
}

TEST_F(RefsScreenTest, TheHoveredRemoteButtonIsDrawnHovered) {
    GitClientApp app(Demonstration{}, demo.snapshot, demo.diffs);
    (void)draw(app);
    const orvo_ui::Rect push = app.frame().refs.hits[2].rect;
    refs_pointer_motion(app, push.centre());
    EXPECT_EQ(app.frame().refs.hovered, 2u);

    const orvo_ui::Scene scene = draw(app);
    orvo_ui::Scene expected;
    orvo_ui::Button{.label = "Push",
                    .rect = push,
                    .variant = orvo_ui::ButtonVariant::Primary,
                    .text_size = 12,
                    .weight = 1,
                    .radius = 6,
                    .hovered = true}
        .paint(expected, text, theme);
    const auto& fill = std::get<orvo_ui::draw::FillRound>(expected.commands().front());
    EXPECT_NE(std::ranges::find_if(scene.commands(),
                                   [&](const orvo_ui::draw::Command& command) {
                                       const auto* round =
                                           std::get_if<orvo_ui::draw::FillRound>(&command);
                                       return round && round->rect == push &&
                                              round->color == fill.color;
                                   }),
              scene.commands().end());

    refs_pointer_motion(app, {5, 5});
    EXPECT_EQ(app.frame().refs.hovered, std::nullopt);
}

TEST_F(RefsScreenTest, DemonstrationPushAndPullClearTheCurrentBranchsCounts) {
    demo.snapshot.branches[0].behind = 3;
    GitClientApp app(Demonstration{}, demo.snapshot, demo.diffs);
    press(app, RefsHitKind::RemoteButton, {}, 0);
    EXPECT_EQ(app.snapshot().branches[0].ahead, 2u) << "fetch changes nothing";
    EXPECT_EQ(app.snapshot().branches[0].behind, 3u);
    press(app, RefsHitKind::RemoteButton, {}, 2);
    EXPECT_EQ(app.snapshot().branches[0].ahead, 0u);
    press(app, RefsHitKind::RemoteButton, {}, 1);
    EXPECT_EQ(app.snapshot().branches[0].behind, 0u);
    EXPECT_EQ(app.snapshot().branches[1].ahead, 4u) << "only the current branch";
}

} // namespace
} // namespace git_client::ui
