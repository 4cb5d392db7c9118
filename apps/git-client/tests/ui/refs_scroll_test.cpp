// The cards of Branches & Remotes at real scale, through the application's input entry point:
// a repository with more branches and tags than the cards show at once.
#include "actions/operation.hpp"
#include "app/app_fixture.hpp"
#include "frame_fixture.hpp"
#include "orvo_ui/widgets/scroll_bar.hpp"
#include "ui/references/refs_layout.hpp"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace git_client::testing {
namespace {

using orvo_ui::Key;
using orvo_ui::Point;
using ui::RefsHit;
using ui::RefsHitKind;

const orvo_ui::AccessAction click = orvo_ui::AccessAction::of(orvo_ui::AccessActionKind::Click);
constexpr size_t topic_branches = 40;
constexpr size_t tags = 250;

// "main" with a commit, forty more branches and 250 tags on it, written in one ref transaction.
TestRepo many_references() {
    TestRepo repo = repo_with_identity("refs-scroll");
    const std::string head = repo.commit_file("a.txt", "one\n", "first");
    std::string updates;
    for (size_t i = 0; i < topic_branches; ++i)
        updates += fmt::format("create refs/heads/topic-{:02} {}\n", i, head);
    for (size_t i = 0; i < tags; ++i)
        updates += fmt::format("create refs/tags/v1.{:03} {}\n", i, head);
    const CommandResult written =
        run_command(repo.path(), {"git", "update-ref", "--stdin"}, updates);
    EXPECT_EQ(written.status, 0) << written.out;
    return repo;
}

class RefsScrolling : public FrameTest {
  protected:
    void SetUp() override {
        app = open_app(repo);
        ASSERT_TRUE(app);
        ASSERT_EQ(app->snapshot().branches.size(), topic_branches + 1);
        ASSERT_EQ(app->snapshot().tags.size(), tags);
        app->switch_screen(Screen::Branches);
        (void)render(*app);
    }

    const ui::RefsCardView& card(RefsCard which) const {
        return app->frame().refs.cards[static_cast<size_t>(which)];
    }
    double offset(RefsCard which) const { return app->scroll().cards[static_cast<size_t>(which)]; }
    double end_offset(RefsCard which) const {
        return orvo_ui::scrolling::limit(card(which).content, card(which).body.h);
    }

    // The checkout entry of a branch as the last frame left it.
    const RefsHit* checkout(std::string_view branch) const {
        const auto& hits = app->frame().refs.hits;
        const auto hit = std::ranges::find_if(hits, [&](const RefsHit& entry) {
            return entry.kind == RefsHitKind::Checkout && entry.branch == branch;
        });
        return hit == hits.end() ? nullptr : &*hit;
    }

    bool wheel(Point at, double lines) {
        orvo_ui::WheelEvent event;
        event.position = at;
        event.dy = lines;
        const bool handled = app->handle_event(event);
        (void)render(*app);
        return handled;
    }

    // A press on the card's body beside its rows, where no control is.
    void focus(RefsCard which) {
        const orvo_ui::Rect& body = card(which).body;
        ASSERT_TRUE(press(*app, {body.x + 3, body.centre().y}));
        (void)render(*app);
        ASSERT_EQ(app->focused_card(), which);
    }

    bool key_down(Key name) {
        const bool handled = key(*app, name);
        (void)render(*app);
        return handled;
    }

    TestRepo repo = many_references();
    std::unique_ptr<GitClientApp> app;
};

TEST_F(RefsScrolling, TheWheelBringsAFarBranchIntoViewWhereAPressChecksItOut) {
    const RefsHit* far = checkout("topic-39");
    ASSERT_NE(far, nullptr) << "a row out of view keeps its entry";
    EXPECT_FALSE(far->in_view);
    EXPECT_FALSE(card(RefsCard::Branches).body.contains(far->rect.centre()));

    const Point over_branches = card(RefsCard::Branches).body.centre();
    for (int notch = 0; notch < 100 && !checkout("topic-39")->in_view; ++notch)
        ASSERT_TRUE(wheel(over_branches, -1)) << "the wheel scrolls the card under it";
    EXPECT_EQ(offset(RefsCard::Tags), 0) << "only the card under the pointer moves";

    far = checkout("topic-39");
    EXPECT_TRUE(card(RefsCard::Branches).body.contains(far->rect.centre()));
    EXPECT_FALSE(checkout("topic-00")->in_view) << "the first rows left at the top";
    ASSERT_TRUE(press(*app, far->rect.centre()));
    EXPECT_EQ(repo.git({"rev-parse", "--abbrev-ref", "HEAD"}), "topic-39\n");
}

TEST_F(RefsScrolling, TheOffsetStopsWhereTheLastRowRestsOnTheBodysEnd) {
    const Point over_tags = card(RefsCard::Tags).body.centre();
    ASSERT_TRUE(wheel(over_tags, -10000));
    EXPECT_EQ(offset(RefsCard::Tags), end_offset(RefsCard::Tags));
    EXPECT_GT(end_offset(RefsCard::Tags), 0);
    ASSERT_TRUE(wheel(over_tags, 4));
    EXPECT_EQ(offset(RefsCard::Tags), end_offset(RefsCard::Tags) - 4 * 36);
    ASSERT_TRUE(wheel(over_tags, 10000));
    EXPECT_EQ(offset(RefsCard::Tags), 0) << "never above the top either";

    // The last branch rests whole above the body's end.
    ASSERT_TRUE(wheel(card(RefsCard::Branches).body.centre(), -10000));
    const RefsHit* last = checkout(app->snapshot().branches.back().name);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->in_view);
    EXPECT_LE(last->rect.bottom(), card(RefsCard::Branches).body.bottom());
}

TEST_F(RefsScrolling, ATallerWindowReclampsTheOffsetAtTheNextFrame) {
    app->scroll().cards[static_cast<size_t>(RefsCard::Tags)] = 1e9;
    (void)render(*app, {1280, 500});
    const double short_end = end_offset(RefsCard::Tags);
    EXPECT_EQ(offset(RefsCard::Tags), short_end);
    (void)render(*app);
    EXPECT_LT(end_offset(RefsCard::Tags), short_end) << "a taller body has less to scroll";
    EXPECT_EQ(offset(RefsCard::Tags), end_offset(RefsCard::Tags));
}

TEST_F(RefsScrolling, AFocusedCardScrollsByRowPageAndToItsEnds) {
    EXPECT_FALSE(key_down(Key::Down)) << "no card has the focus yet";
    focus(RefsCard::Tags);
    const double pitch = card(RefsCard::Tags).pitch;
    const double page = card(RefsCard::Tags).body.h - pitch;

    struct Step {
        Key key;
        double offset;
    };
    const double end = end_offset(RefsCard::Tags);
    const Step steps[] = {
        {Key::Down, pitch},   {Key::Down, 2 * pitch},
        {Key::Up, pitch},     {Key::PageDown, pitch + page},
        {Key::PageUp, pitch}, {Key::Up, 0},
        {Key::Up, 0},         {Key::End, end},
        {Key::Down, end},     {Key::PageUp, end - page},
        {Key::Home, 0},
    };
    for (const Step& step : steps) {
        EXPECT_TRUE(key_down(step.key));
        EXPECT_DOUBLE_EQ(offset(RefsCard::Tags), step.offset) << static_cast<int>(step.key);
    }
    EXPECT_EQ(offset(RefsCard::Branches), 0);
}

TEST_F(RefsScrolling, TheCardFocusGoesWithAScreenSwitchAnInputOrAnotherPress) {
    focus(RefsCard::Branches);
    ASSERT_TRUE(press(*app, app->branch_input().rect().centre()));
    EXPECT_EQ(app->focused_card(), std::nullopt);
    EXPECT_EQ(app->focused_input(), FocusedInput::BranchName);
    EXPECT_TRUE(key_down(Key::End));
    EXPECT_EQ(offset(RefsCard::Branches), 0) << "End went to the input";

    focus(RefsCard::Stashes);
    ASSERT_TRUE(key(*app, Key::Character, U'1'));
    EXPECT_EQ(app->focused_card(), std::nullopt);
    app->switch_screen(Screen::Branches);
    (void)render(*app);
    EXPECT_FALSE(key_down(Key::Down));

    focus(RefsCard::Stashes);
    focus(RefsCard::Remotes);
    EXPECT_TRUE(key_down(Key::Escape));
    EXPECT_EQ(app->focused_card(), std::nullopt);
}

// A row cut by the header's edge takes presses only below it: the part above is clipped away.
TEST_F(RefsScrolling, AHalfScrolledRowIsPressableOnlyInsideTheBody) {
    app->scroll().cards[static_cast<size_t>(RefsCard::Branches)] =
        3 * card(RefsCard::Branches).pitch + 10;
    (void)render(*app);
    const orvo_ui::Rect body = card(RefsCard::Branches).body;
    const RefsHit* cut = checkout("topic-02");
    ASSERT_NE(cut, nullptr);
    ASSERT_TRUE(cut->in_view);
    EXPECT_EQ(cut->rect.top(), body.top());
    const Point above_body{cut->rect.centre().x, body.top() - 1};
    ASSERT_TRUE(press(*app, above_body));
    EXPECT_EQ(repo.git({"rev-parse", "--abbrev-ref", "HEAD"}), "main\n");
}

TEST_F(RefsScrolling, ActivatingABranchOutOfViewChecksItOutLikeAPress) {
    ASSERT_FALSE(checkout("topic-39")->in_view);
    EXPECT_TRUE(app->perform_action("git.branch.checkout:topic-39", click));
    EXPECT_EQ(repo.git({"rev-parse", "--abbrev-ref", "HEAD"}), "topic-39\n");
}

// Deleting asks first, whether the row was in view or not: the first activation scrolls the row
// into view and arms it, the second deletes.
TEST_F(RefsScrolling, DeletingABranchOutOfViewTakesTwoActivations) {
    constexpr std::string_view id = "git.branch.delete:topic-37";
    const auto node_centre = [&] {
        const orvo_ui::AccessNode root = app->accessibility();
        const orvo_ui::AccessNode* node = root.find(id);
        EXPECT_NE(node, nullptr) << "no node " << id;
        return node ? node->rect.centre() : Point{};
    };
    EXPECT_FALSE(card(RefsCard::Branches).body.contains(node_centre()));

    EXPECT_TRUE(app->perform_action(id, click));
    (void)render(*app);
    EXPECT_TRUE(app->delete_branch_armed("topic-37"));
    EXPECT_TRUE(card(RefsCard::Branches).body.contains(node_centre()));
    EXPECT_NE(repo.git({"branch", "--list", "topic-37"}), "");

    EXPECT_TRUE(app->perform_action(id, click));
    EXPECT_EQ(repo.git({"branch", "--list", "topic-37"}), "");
}

bool contains(const std::vector<std::string>& texts, std::string_view text) {
    return std::ranges::find(texts, text) != texts.end();
}

// The tag names a frame drew (not the filter's text).
std::vector<std::string> drawn_tags(const orvo_ui::Scene& scene) {
    std::vector<std::string> names;
    for (const std::string& text : scene.texts())
        if (text.starts_with("v1.") && text.size() == std::string_view("v1.000").size())
            names.push_back(text);
    return names;
}

TEST_F(RefsScrolling, TypingIntoTheFocusedTagsCardNarrowsItsRows) {
    focus(RefsCard::Tags);
    for (const char c : std::string_view("V1.24")) {
        orvo_ui::KeyEvent typed{.key = Key::Character,
                                .character = static_cast<char32_t>(std::tolower(c)),
                                .text = std::string(1, c),
                                .modifiers = {.shift = c == 'V'}};
        ASSERT_TRUE(app->handle_event(typed));
    }
    EXPECT_EQ(app->card_filter(RefsCard::Tags), "V1.24") << "kept as typed, matched without case";
    EXPECT_EQ(app->screen(), Screen::Branches) << "digits typed into a filter switch nothing";
    const orvo_ui::Scene narrowed = render(*app);
    std::vector<std::string> expected;
    for (int i = 240; i < 250; ++i)
        expected.push_back(fmt::format("v1.{}", i));
    EXPECT_EQ(drawn_tags(narrowed), expected);
    EXPECT_TRUE(contains(narrowed.texts(), "10 of 250"));
    EXPECT_EQ(card(RefsCard::Tags).content,
              ui::card_content_height(10, card(RefsCard::Tags).pitch));

    ASSERT_TRUE(key_down(Key::Backspace));
    EXPECT_EQ(app->card_filter(RefsCard::Tags), "V1.2");
    ASSERT_TRUE(key(*app, Key::Character, U'x'));
    const orvo_ui::Scene none = render(*app);
    EXPECT_TRUE(drawn_tags(none).empty());
    EXPECT_TRUE(contains(none.texts(), "No names match"));

    // The first Escape empties the filter and keeps the card; the second lets go of it.
    ASSERT_TRUE(key_down(Key::Escape));
    EXPECT_EQ(app->card_filter(RefsCard::Tags), "");
    EXPECT_EQ(app->focused_card(), RefsCard::Tags);
    EXPECT_EQ(drawn_tags(render(*app)).front(), "v1.000");
    ASSERT_TRUE(key_down(Key::Escape));
    EXPECT_EQ(app->focused_card(), std::nullopt);
}

// Screen readers and scripts reach the filters as text inputs: their value, their focus, and a
// set value that narrows the card as typing does.
TEST_F(RefsScrolling, TheFiltersAreTextInputsOfTheAccessibilityTree) {
    const auto filter_node = [&] {
        (void)render(*app);
        const orvo_ui::AccessNode root = app->accessibility();
        const orvo_ui::AccessNode* node = root.find("git.refs-filter:tags");
        EXPECT_NE(node, nullptr);
        return node ? *node : orvo_ui::AccessNode{};
    };
    EXPECT_EQ(filter_node().role, orvo_ui::AccessRole::TextInput);
    EXPECT_FALSE(filter_node().focused);

    orvo_ui::AccessAction set = orvo_ui::AccessAction::of(orvo_ui::AccessActionKind::SetValue);
    set.value = "v1.24";
    EXPECT_TRUE(app->perform_action("git.refs-filter:tags", set));
    EXPECT_EQ(filter_node().value, "v1.24");
    EXPECT_EQ(drawn_tags(render(*app)).size(), 10u);

    EXPECT_TRUE(app->perform_action("git.refs-filter:tags", click));
    EXPECT_TRUE(filter_node().focused);
    EXPECT_EQ(app->focused_card(), RefsCard::Tags);
}

// A filtered branch is pressed and activated like any other; the rows it hides take no press
// and have no node.
TEST_F(RefsScrolling, AFilteredBranchIsCheckedOutFromTheNarrowedCard) {
    focus(RefsCard::Branches);
    for (const char32_t c : {U'3', U'9'})
        ASSERT_TRUE(key(*app, Key::Character, c));
    (void)render(*app);
    const RefsHit* topic = checkout("topic-39");
    ASSERT_NE(topic, nullptr);
    EXPECT_TRUE(topic->in_view) << "the one match is the card's first row";
    EXPECT_EQ(checkout("topic-38"), nullptr);
    EXPECT_EQ(app->accessibility().find("git.branch.checkout:topic-38"), nullptr);
    ASSERT_TRUE(press(*app, topic->rect.centre()));
    EXPECT_EQ(repo.git({"rev-parse", "--abbrev-ref", "HEAD"}), "topic-39\n");
    EXPECT_EQ(app->card_filter(RefsCard::Branches), "39") << "a reload keeps the filter";
}

TEST_F(RefsScrolling, ShowingATagFocusesItsCardAndScrollsItsRowIntoView) {
    app->set_card_filter(RefsCard::Tags, "v1.0");
    app->switch_screen(Screen::Changes);
    const auto show = [&](std::string_view json) {
        return app->perform_operation(orvo_actions::navigation_operation, operation_type_id, json);
    };
    ASSERT_EQ(show(R"({"ShowReference":{"kind":"tag","name":"v1.249"}})"),
              orvo_actions::ActionOutcome(orvo_actions::Completed{}));
    EXPECT_EQ(app->screen(), Screen::Branches);
    EXPECT_EQ(app->focused_card(), RefsCard::Tags);
    EXPECT_EQ(app->card_filter(RefsCard::Tags), "") << "a filter that hid the tag is dropped";
    const std::vector<std::string> shown = drawn_tags(render(*app));
    EXPECT_EQ(shown.back(), "v1.249");
    EXPECT_NEAR(offset(RefsCard::Tags), end_offset(RefsCard::Tags), card(RefsCard::Tags).pitch)
        << "the card's last row, scrolled just into view";

    // Scrolled once: the user's own scrolling is not undone by the next frame.
    ASSERT_TRUE(key_down(Key::Home));
    EXPECT_EQ(offset(RefsCard::Tags), 0);
    (void)render(*app);
    EXPECT_EQ(offset(RefsCard::Tags), 0);

    struct Refused {
        std::string_view json;
        std::string_view text;
    };
    for (const Refused& refused : std::initializer_list<Refused>{
             {R"({"ShowReference":{"kind":"tag","name":"v9"}})", "tag no longer exists"},
             {R"({"ShowReference":{"kind":"branch","name":"origin/topic-01"}})",
              "branch no longer exists"},
             {R"({"ShowReference":{"kind":"note","name":"main"}})", "unknown reference kind"},
         })
        EXPECT_EQ(show(refused.json),
                  orvo_actions::ActionOutcome(orvo_actions::Failed{std::string(refused.text)}))
            << refused.json;
    EXPECT_EQ(show(R"({"ShowReference":{"kind":"branch","name":"topic-20"}})"),
              orvo_actions::ActionOutcome(orvo_actions::Completed{}));
    EXPECT_EQ(app->focused_card(), RefsCard::Branches);
    (void)render(*app);
    ASSERT_NE(checkout("topic-20"), nullptr);
    EXPECT_TRUE(checkout("topic-20")->in_view);
}

} // namespace
} // namespace git_client::testing
