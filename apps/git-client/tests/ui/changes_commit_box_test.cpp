#include "changes_fixture.hpp"
#include "ui/changes/commit_box.hpp"
#include "ui/changes/commit_box_siphash.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace git_client::testing {
namespace {

using ui::PaneHitKind;

struct CommitCase {
    size_t staged;
    std::string message;
    std::string label;
    bool enabled;
};

TEST(CommitButton, LabelAndEnablingFollowStagedCountAndMessage) {
    const CommitCase cases[] = {
        {3, "", "Commit 3 files", false},
        {3, " ", "Commit 3 files", false},
        {3, " a", "Commit 3 files", true},
        {3, "\t\n ", "Commit 3 files", false},
        {1, "Fix the build", "Commit 1 file", true},
        {0, "Fix the build", "Commit", false},
        {0, "", "Commit", false},
    };
    for (const CommitCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.staged << " staged, message '" << c.message << "'");
        EXPECT_EQ(ui::commit_button_label(c.staged), c.label);
        EXPECT_EQ(ui::commit_enabled(c.staged, c.message), c.enabled);
    }
}

// Reference values from an independent SipHash-1-3 (the interpreter's own string hash with
// its key set to zero).
TEST(SipHash13, MatchesReferenceValuesWithZeroKeys) {
    struct Vector {
        std::vector<uint8_t> bytes;
        uint64_t hash;
    };
    const auto text_then_ff = [](std::string_view text) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0xFF);
        return bytes;
    };
    const Vector vectors[] = {
        {{0xFF}, 3476900567878811119ULL},
        {text_then_ff("a"), 8186225505942432243ULL},
        {text_then_ff("Tomas"), 0xdcdbcfe92c800d9bULL},    // 6 bytes
        {{0, 1, 2, 3, 4, 5, 6, 7}, 0xead411e67ebe2eeaULL}, // one whole word
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 0xf30eb725bb91c9eaULL}, // 15 bytes
        {text_then_ff("ada@example.org"), 5412676314077880367ULL},                   // 16 bytes
        {text_then_ff("tomas@renderer.example"), 0x8ebc6d69b727ef1dULL},
    };
    for (const Vector& v : vectors)
        EXPECT_EQ(ui::siphash_1_3(0, 0, v.bytes), v.hash) << v.bytes.size() << " bytes";
}

TEST(SipHash13, ChoosesTheCategoricalColourOfAnAddress) {
    EXPECT_EQ(ui::categorical_index(""), 1u);
    EXPECT_EQ(ui::categorical_index("tomas@renderer.example"), 5u);
    EXPECT_EQ(ui::categorical_index("lena.brandt@renderer.example"), 3u);
}

TEST(CommitIdentity, ShowsNameAndAddressOrAsksForAnIdentity) {
    EXPECT_EQ(ui::identity_text("Ada Lovelace", "ada@example.org"),
              "Ada Lovelace <ada@example.org>");
    EXPECT_EQ(ui::identity_text("", "ada@example.org"), "Set git identity");
}

using CommitBox = ChangesTest;

size_t count_kind(const std::vector<ui::PaneHit>& hits, PaneHitKind kind) {
    return static_cast<size_t>(std::count_if(
        hits.begin(), hits.end(), [&](const ui::PaneHit& hit) { return hit.kind == kind; }));
}

TEST_F(CommitBox, OnlyAnEnabledButtonCanBePressed) {
    auto app = demonstration_app();
    const orvo_ui::Scene before = draw(*app);
    EXPECT_TRUE(shows(before, "Commit 3 files"));
    EXPECT_EQ(count_kind(memory(*app).pane_hits, PaneHitKind::Commit), 0u);
    EXPECT_EQ(count_kind(memory(*app).pane_hits, PaneHitKind::CommitInput), 1u);

    app->set_commit_message("Blur pass");
    (void)draw(*app);
    EXPECT_EQ(count_kind(memory(*app).pane_hits, PaneHitKind::Commit), 1u);
}

TEST_F(CommitBox, TheInputSpansTheBoxAndIsHandedToTheWidget) {
    auto app = demonstration_app();
    (void)draw(*app);
    const orvo_ui::Rect input = memory(*app).commit_input;
    const double padding = memory(*app).pane_metrics.padding;
    EXPECT_EQ(app->commit_input().rect(), input);
    EXPECT_DOUBLE_EQ(input.left(), pane.left() + padding);
    EXPECT_DOUBLE_EQ(input.right(), pane.right() - padding);
    EXPECT_GE(input.h, 54);
    EXPECT_LT(input.bottom(), pane.bottom());
}

TEST_F(CommitBox, PressingTheEnabledButtonCommitsTheDemonstration) {
    auto app = demonstration_app();
    app->set_commit_message("Blur pass");
    (void)draw(*app);
    const auto& hits = memory(*app).pane_hits;
    const auto button = std::find_if(hits.begin(), hits.end(), [](const ui::PaneHit& hit) {
        return hit.kind == PaneHitKind::Commit;
    });
    ASSERT_NE(button, hits.end());
    EXPECT_TRUE(ui::changes_click(*app, button->rect.centre()));
    EXPECT_EQ(app->screen(), Screen::History);
    EXPECT_EQ(app->snapshot().history.front().summary, "Blur pass");
    EXPECT_TRUE(app->snapshot().staged.empty());
}

TEST_F(CommitBox, WithoutAUserNameAsksForAnIdentity) {
    auto app = demonstration_app();
    RepoSnapshot snapshot = app->snapshot();
    snapshot.user_name.clear();
    GitClientApp nameless(Demonstration{}, snapshot, app->diffs());
    const orvo_ui::Scene scene = draw(nameless);
    EXPECT_TRUE(shows(scene, "Set git identity"));
    EXPECT_FALSE(shows(scene, "Tomas <tomas@renderer.example>"));
}

} // namespace
} // namespace git_client::testing
