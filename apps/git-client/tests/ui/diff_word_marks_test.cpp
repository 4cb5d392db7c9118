#include "changes_fixture.hpp"
#include "ui/diff/diff_code_text.hpp"
#include "ui/diff/diff_paint.hpp"
#include "ui/diff/word_change_cache.hpp"

#include <string>
#include <vector>

namespace git_client::testing {
namespace {

using Texts = std::vector<std::string>;

// The changed texts of every line, as the cache gives them.
std::vector<Texts> changed_texts(const FileDiff& diff, const ui::WordChangeCache::Lines& lines) {
    std::vector<Texts> texts(diff.lines.size());
    for (size_t i = 0; i < diff.lines.size(); ++i)
        for (const ui::ByteRange& range : lines.changed(i))
            texts[i].push_back(diff.lines[i].text.substr(range.from, range.to - range.from));
    return texts;
}

TEST(WordChangeCache, PairsTheKthDeletionWithTheKthAdditionOfABlockOnly) {
    const FileDiff diff = file_diff("a.cpp", "@@ -1,8 +1,6 @@\n"
                                             "-int value = 1;\n"  // 1: pairs with 4
                                             "-int count = 3;\n"  // 2: beyond the additions
                                             "-int limit = 4;\n"  // 3
                                             "+int value = 2;\n"  // 4
                                             " int keep = 0;\n"   // 5
                                             "+int width = 5;\n"  // 6: an addition alone
                                             "-int depth = 6;\n"  // 7: after it, not before
                                             " int more = 0;\n"   // 8
                                             "-int size = 7;\n"   // 9: a context line between
                                             " int gap = 0;\n"    // 10
                                             "+int size = 8;\n"); // 11
    ui::WordChangeCache cache;
    const std::vector<Texts> texts = changed_texts(diff, cache.prepare(diff, 0, diff.lines.size()));
    std::vector<Texts> expected(diff.lines.size());
    expected[1] = {"1"};
    expected[4] = {"2"};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(cache.compared_pairs(), 1u);
}

// A block of `pairs` deletions followed by as many additions, each pair changing one number.
std::string paired_block(size_t pairs) {
    std::string text = "@@ -1," + std::to_string(pairs) + " +1," + std::to_string(pairs) + " @@\n";
    for (size_t i = 0; i < pairs; ++i)
        text += "-int value_" + std::to_string(i) + " = 1;\n";
    for (size_t i = 0; i < pairs; ++i)
        text += "+int value_" + std::to_string(i) + " = 2;\n";
    return text;
}

TEST(WordChangeCache, ALinesRangesDoNotDependOnHowTheViewGotThere) {
    const FileDiff diff = file_diff("a.cpp", paired_block(100));
    ui::WordChangeCache all_at_once;
    const std::vector<Texts> expected =
        changed_texts(diff, all_at_once.prepare(diff, 0, diff.lines.size()));

    // Upwards from the end, a few lines at a time: every addition is compared before the
    // deletion it pairs with comes into view.
    ui::WordChangeCache scrolled;
    for (size_t top = diff.lines.size(); top > 0; top -= std::min<size_t>(top, 7))
        (void)scrolled.prepare(diff, top - std::min<size_t>(top, 7), top);
    EXPECT_EQ(changed_texts(diff, scrolled.prepare(diff, 0, 0)), expected);
    EXPECT_EQ(scrolled.compared_pairs(), 100u) << "each pair once";
}

TEST(WordChangeCache, AViewDeepInALongBlockComparesOnlyItsOwnLines) {
    constexpr size_t pairs = 50'000;
    const FileDiff diff = file_diff("a.cpp", paired_block(pairs));
    ui::WordChangeCache cache;
    constexpr size_t view = 60;
    const size_t first = diff.lines.size() - view;
    const ui::WordChangeCache::Lines lines = cache.prepare(diff, first, diff.lines.size());
    EXPECT_EQ(cache.compared_pairs(), view);
    EXPECT_EQ(changed_texts(diff, lines)[first], Texts{"2"});
}

// The marks sit over the line tint over the diff's background: code stays readable on them in
// every colour it is drawn in, and they stand apart from the tint around them.
TEST(WordMarkColours, CodeStaysReadableOnTheMarksOfBothThemes) {
    using orvo_ui::Color;
    const auto over = [](Color ground, Color paint) {
        return orvo_ui::mix(ground, paint.with_alpha(255), paint.alpha_f());
    };
    for (const orvo_ui::Theme& theme : {orvo_ui::Theme::light(), orvo_ui::Theme::dark()})
        for (const DiffLineKind kind : {DiffLineKind::Added, DiffLineKind::Deleted}) {
            const std::string where =
                std::string(theme.name == orvo_ui::ThemeName::Light ? "light" : "dark") +
                (kind == DiffLineKind::Added ? ", added" : ", deleted");
            const Color tinted = over(theme.background, *ui::line_tint(theme, kind));
            const Color marked =
                over(tinted, kind == DiffLineKind::Added ? theme.added_words : theme.deleted_words);
            EXPECT_GE(orvo_ui::contrast_ratio(theme.text, marked), 7) << where;
            for (const orvo_ui::TokenKind token :
                 {orvo_ui::TokenKind::Keyword, orvo_ui::TokenKind::Type, orvo_ui::TokenKind::Number,
                  orvo_ui::TokenKind::String, orvo_ui::TokenKind::Comment,
                  orvo_ui::TokenKind::Variable, orvo_ui::TokenKind::Preprocessor,
                  orvo_ui::TokenKind::Error, orvo_ui::TokenKind::Plain})
                EXPECT_GE(orvo_ui::contrast_ratio(ui::token_colour(theme, token), marked), 3)
                    << where << ", token " << static_cast<int>(token);
            EXPECT_GE(orvo_ui::contrast_ratio(marked, tinted), 1.15) << where;
        }
}

using WordMarks = ChangesTest;

// The fills of one colour, each with the index of its command.
std::vector<std::pair<orvo_ui::Rect, size_t>> fills_in(const orvo_ui::Scene& scene,
                                                       orvo_ui::Color colour) {
    std::vector<std::pair<orvo_ui::Rect, size_t>> fills;
    const auto& commands = scene.commands();
    for (size_t i = 0; i < commands.size(); ++i)
        if (const auto* fill = std::get_if<orvo_ui::draw::FillRect>(&commands[i]);
            fill && fill->color == colour)
            fills.emplace_back(fill->rect, i);
    return fills;
}

// The text commands drawing `word`, and their indices.
std::vector<std::pair<orvo_ui::draw::Text, size_t>> texts_of(const orvo_ui::Scene& scene,
                                                             std::string_view word) {
    std::vector<std::pair<orvo_ui::draw::Text, size_t>> texts;
    const auto& commands = scene.commands();
    for (size_t i = 0; i < commands.size(); ++i)
        if (const auto* text = std::get_if<orvo_ui::draw::Text>(&commands[i]);
            text && text->text == word)
            texts.emplace_back(*text, i);
    return texts;
}

// Every fill in `colour` lies behind one drawing of one of `words`: it starts where the word
// starts, is as wide as the word, covers its row, and is drawn before it inside the same clip.
void expect_marks_behind(const orvo_ui::Scene& scene, orvo_ui::Color colour, const Texts& words,
                         orvo_ui::TextRenderer& text, const std::string& where) {
    const auto fills = fills_in(scene, colour);
    ASSERT_EQ(fills.size(), words.size()) << where;
    for (size_t k = 0; k < words.size(); ++k) {
        const auto [fill, fill_index] = fills[k];
        const double width =
            text.measure_styled(words[k], orvo_ui::TextStyle::code(ui::code_size)).width;
        bool behind = false;
        for (const auto& [drawn, text_index] : texts_of(scene, words[k])) {
            const bool in_row = drawn.origin.y >= fill.top() && drawn.origin.y < fill.bottom();
            bool same_clip = text_index > fill_index;
            for (size_t i = fill_index; same_clip && i < text_index; ++i)
                same_clip = !std::holds_alternative<orvo_ui::draw::PushClip>(scene.commands()[i]) &&
                            !std::holds_alternative<orvo_ui::draw::PopClip>(scene.commands()[i]);
            behind =
                behind || (in_row && same_clip && std::abs(drawn.origin.x - fill.left()) < 0.01 &&
                           std::abs(width - fill.w) < 0.01);
        }
        EXPECT_TRUE(behind) << where << ": mark " << k << " of '" << words[k] << "'";
    }
}

TEST_F(WordMarks, PairedLinesAreMarkedOnBothSidesInEveryLayout) {
    // The first and the last pair are marked. The second and third deletions have no addition
    // beside them, and the pair after the context line has nothing in common.
    const std::string long_pair =
        "-int " + std::string(300, 'x') + " = 5;\n" + "+int " + std::string(300, 'x') + " = 6;\n";
    auto app = app_with_diff("a.cpp", "@@ -1,6 +1,4 @@\n"
                                      "-int value = 1;\n"
                                      "-int count = 3;\n"
                                      "-int limit = 4;\n"
                                      "+int value = 2;\n"
                                      " int keep = 0;\n"
                                      "-return total;\n"
                                      "+draw(scene);\n" +
                                          long_pair);
    for (const DiffLayout layout : {DiffLayout::Unified, DiffLayout::Split})
        for (const bool whitespace : {false, true})
            for (const bool wrap : {false, true}) {
                apply_settings(*app, {layout, whitespace, true, wrap});
                const orvo_ui::Scene scene = draw(*app);
                const std::string where =
                    std::string(layout == DiffLayout::Split ? "split" : "unified") +
                    (whitespace ? ", white space" : "") + (wrap ? ", wrapped" : "");
                // Unwrapped, the long pair's number lies past the clip and is not drawn.
                expect_marks_behind(scene, theme().deleted_words,
                                    wrap ? Texts{"1", "5"} : Texts{"1"}, text(), where);
                expect_marks_behind(scene, theme().added_words, wrap ? Texts{"2", "6"} : Texts{"2"},
                                    text(), where);
            }
}

TEST_F(WordMarks, ACommitsDiffOnTheHistoryScreenIsMarkedToo) {
    RepoSnapshot snapshot;
    snapshot.name = "sample";
    snapshot.head = "main";
    CommitSummary commit;
    commit.id = std::string(40, 'a');
    commit.summary = "Start from two";
    commit.files.push_back({"a.cpp", std::nullopt, 1, 1, ChangeArea::Staged, ChangeKind::Modified});
    snapshot.history.push_back(std::move(commit));
    DiffTable diffs;
    diffs.emplace(DiffKey{"a.cpp", true},
                  file_diff("a.cpp", "@@ -1 +1 @@\n-int value = 1;\n+int value = 2;\n"));
    GitClientApp app(Demonstration{}, std::move(snapshot), std::move(diffs));
    app.switch_screen(Screen::History);
    app.select_commit(0);
    app.open_commit_file(0);

    const orvo_ui::Scene scene = render_window(app);
    expect_marks_behind(scene, theme().deleted_words, {"1"}, text(), "history");
    expect_marks_behind(scene, theme().added_words, {"2"}, text(), "history");
}

} // namespace
} // namespace git_client::testing
