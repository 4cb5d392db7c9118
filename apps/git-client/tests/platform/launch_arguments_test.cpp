/*
 * Checks LaunchArguments::parse against a fixed set of application switches and scene names. The
 * tests cover which framework switches it reads and into which accessors, and the defaults when
 * nothing is given. They check that values are taken verbatim even when empty or switch-like, and
 * the exact error text for each kind of refusal. Every test goes through the parse helper, so the
 * switch and scene lists stay the same except in the last test, which passes an empty scene list.
 */
#include "orvo_ui/window/launch_arguments.hpp"

#include <gtest/gtest.h>

namespace {

using orvo_ui::LaunchArguments;

// The application's own switches: beyond the framework switches, the parser accepts only these,
// each taking a value either as the next word or after =.
const std::vector<std::string> extra = {"--stage-commit", "--shots-narrow"};
// Known scene names, listed in the unknown-scene error in this same order.
const std::vector<std::string> scenes = {"changes", "history", "empty"};

// Binds the shared switch and scene lists so each test supplies only the command line.
std::expected<LaunchArguments, orvo_ui::LaunchFailure> parse(std::vector<std::string> words) {
    return LaunchArguments::parse(words, extra, scenes);
}

TEST(LaunchArguments, ReadsFrameworkAndApplicationSwitches) {
    // Mixes both value forms: --screenshot uses =, the others take the next word, and a value
    // containing spaces stays a single word.
    const auto parsed = parse({"--scene", "history", "--screenshot=/tmp/shot.png", "--theme",
                               "dark", "--size", "680x860", "--stage-commit", "Fix the build"});
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(parsed->scene(), "history");
    EXPECT_EQ(parsed->screenshot(), orvo_ui::ScreenshotRequest{"/tmp/shot.png"});
    EXPECT_EQ(parsed->theme(), orvo_ui::ThemeName::Dark);
    EXPECT_EQ(parsed->size(), (orvo_ui::Size{680, 860}));
    EXPECT_EQ(parsed->value_of("--stage-commit"), "Fix the build");
    // A switch that was never given answers nullopt, not an empty string.
    EXPECT_EQ(parsed->value_of("--shots-narrow"), std::nullopt);
}

TEST(LaunchArguments, DefaultsWhenNothingIsGiven) {
    const auto parsed = parse({});
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->scene(), std::nullopt);
    EXPECT_EQ(parsed->screenshot(), std::nullopt);
    // chosen_theme reports only an explicit --theme, while theme falls back to Light.
    EXPECT_EQ(parsed->chosen_theme(), std::nullopt);
    EXPECT_EQ(parsed->theme(), orvo_ui::ThemeName::Light);
    EXPECT_EQ(parsed->size(), std::nullopt);
}

TEST(LaunchArguments, ValuesMayBeEmptyOrLookLikeSwitches) {
    // --stage-commit takes --scene as its value rather than as a switch, and --shots-narrow= gives
    // an empty value, which is not the same as absent.
    const auto parsed = parse({"--stage-commit", "--scene", "--shots-narrow="});
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(parsed->value_of("--stage-commit"), "--scene");
    EXPECT_EQ(parsed->value_of("--shots-narrow"), "");
}

TEST(LaunchArguments, RefusesWhatItCannotUse) {
    // Each case pairs a command line with the exact message expected; the size cases cover a
    // missing height, a zero dimension and trailing text.
    const struct {
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {{"--verbose", "1"}, "unknown switch --verbose"},
        {{"repo"}, "unexpected argument \"repo\""},
        {{"--scene"}, "--scene needs a value"},
        {{"--scene", "nowhere"},
         "unknown scene \"nowhere\" (known scenes: changes, history, empty)"},
        {{"--theme", "blue"}, "--theme must be light or dark, not \"blue\""},
        {{"--size", "1280"}, "--size must be WIDTHxHEIGHT such as 1280x800, not \"1280\""},
        {{"--size", "0x800"}, "--size must be WIDTHxHEIGHT such as 1280x800, not \"0x800\""},
        {{"--size", "12x8px"}, "--size must be WIDTHxHEIGHT such as 1280x800, not \"12x8px\""},
        {{"--screenshot="}, "--screenshot needs a file path"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse(c.words);
        ASSERT_FALSE(parsed) << c.message;
        EXPECT_EQ(parsed.error().message, c.message);
    }
}

TEST(LaunchArguments, AcceptsAnySceneWhenNoneAreListed) {
    const std::vector<std::string> words = {"--scene", "anything"};
    // An empty scene list turns scene checking off.
    const auto parsed = LaunchArguments::parse(words, extra, {});
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->scene(), "anything");
}

} // namespace
