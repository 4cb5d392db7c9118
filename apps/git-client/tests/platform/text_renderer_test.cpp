/*
 * Tests the text renderer's measuring, eliding, wrapping, drawing and caret stops against the
 * fonts it actually loads. For that reason most checks compare widths with each other or with
 * ranges rather than with exact pixel values. Each test gets one renderer from the fixture, so
 * repeated measurements of the same string go through the same instance and must agree.
 */
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/text/text_renderer.hpp"

#include <gtest/gtest.h>

namespace {

using orvo_ui::FontFamily;
using orvo_ui::TextStyle;

class TextRendererTest : public ::testing::Test {
  protected:
    orvo_ui::TextRenderer text;
};

// The interface family and the code family must each resolve to their expected face name.
TEST_F(TextRendererTest, ResolvesTheInterfaceAndCodeFaces) {
    EXPECT_EQ(text.family_name(FontFamily::Interface), "Inter");
    EXPECT_EQ(text.family_name(FontFamily::Code), "JetBrains Mono");
}

// At size 13 "Changes" measures between 30 and 80. Doubling the size must more than 1.9 times the
// width, and weight 3 must be wider. Empty text measures zero.
TEST_F(TextRendererTest, MeasuresByStyle) {
    const double plain = text.measure("Changes", 13).width;
    EXPECT_GT(plain, 30);
    EXPECT_LT(plain, 80);
    EXPECT_EQ(text.measure("Changes", 13).width, plain) << "cached width must not drift";
    EXPECT_GT(text.measure("Changes", 26).width, 1.9 * plain);
    EXPECT_GT(text.measure_weighted("Changes", 13, 3).width, plain);
    EXPECT_EQ(text.measure("", 13).width, 0);

    // Code style is fixed-pitch, so "iiii" and "MMMM" match there but must differ in the plain
    // face.
    const TextStyle code = TextStyle::code(12.5);
    EXPECT_DOUBLE_EQ(text.measure_styled("iiii", code).width,
                     text.measure_styled("MMMM", code).width);
    EXPECT_NE(text.measure("iiii", 12.5).width, text.measure("MMMM", 12.5).width);

    // A tab shows as four spaces, so measuring agrees with what is painted.
    EXPECT_DOUBLE_EQ(text.measure_styled("\tx", code).width,
                     text.measure_styled("    x", code).width);
}

// The height of a line depends on size alone: "Ag" and "x" match at 13, line_height for plain 13
// equals it, and size 20 is taller.
TEST_F(TextRendererTest, LineHeightDependsOnSizeNotText) {
    const double height = text.measure("Ag", 13).height;
    EXPECT_GT(height, 13);
    EXPECT_LT(height, 20);
    EXPECT_EQ(text.measure("x", 13).height, height);
    EXPECT_EQ(text.line_height(TextStyle::plain(13)), height);
    EXPECT_GT(text.measure("Ag", 20).height, height);
}

// Text that fits, at its full width or wider, comes back unchanged. Anything narrower must end
// with "…" and keep a leading part of the name within the width.
TEST_F(TextRendererTest, ElidesOnlyWhatDoesNotFit) {
    const std::string name = "src/effects/blur_pass_with_a_long_name.cpp";
    const double full = text.measure(name, 12.5).width;
    EXPECT_EQ(text.elide_to_width(name, 12.5, full), name);
    EXPECT_EQ(text.elide_to_width(name, 12.5, full + 50), name);

    for (const double width : {full - 1, full / 2, 30.0}) {
        const std::string elided = text.elide_to_width(name, 12.5, width);
        EXPECT_TRUE(elided.ends_with("…")) << elided;
        // The ellipsis takes three bytes in UTF-8, so dropping the last three bytes leaves the
        // kept prefix.
        EXPECT_TRUE(name.starts_with(elided.substr(0, elided.size() - 3))) << elided;
        EXPECT_LE(text.measure(elided, 12.5).width, width) << elided;
    }
    const std::string weighted = text.elide_to_width_weighted(name, 15, 3, 80);
    EXPECT_LE(text.measure_weighted(weighted, 15, 3).width, 80);
    const std::string code = text.elide_to_width_style(name, TextStyle::code(12.5), 80);
    EXPECT_LE(text.measure_styled(code, TextStyle::code(12.5)).width, 80);
}

// Below the full width, whole folders go from the middle. The front must be empty or end at a '/',
// and the back must start at a '/' and end with the whole file name.
TEST_F(TextRendererTest, ElidesPathsInTheMiddleKeepingTheLastPartWhole) {
    const TextStyle style = TextStyle::plain(13);
    const std::string path = "src/very/long/directory/deep/file_name.cpp";
    const auto width_of = [&](std::string_view t) { return text.measure_styled(t, style).width; };
    const double full = width_of(path);
    EXPECT_EQ(text.elide_path_middle(path, style, full), path);

    // Folders go from the middle, whole, and the file name stays whole at every width it fits.
    const double least = width_of("…/file_name.cpp");
    // The loop steps down by 7 pixels at a time until the width can no longer fit
    // "…/file_name.cpp".
    for (double width = full - 1; width >= least; width -= 7) {
        const std::string elided = text.elide_path_middle(path, style, width);
        SCOPED_TRACE(elided);
        EXPECT_LE(width_of(elided), width);
        const size_t mark = elided.find("…");
        ASSERT_NE(mark, std::string::npos);
        const std::string front = elided.substr(0, mark);
        // The back starts after the ellipsis's byte length, not after a single byte.
        const std::string back = elided.substr(mark + std::string_view("…").size());
        EXPECT_TRUE(path.starts_with(front) && (front.empty() || front.ends_with('/')));
        EXPECT_TRUE(path.ends_with(back) && back.starts_with('/'));
        EXPECT_TRUE(back.ends_with("/file_name.cpp"));
    }
    EXPECT_EQ(text.elide_path_middle(path, style, width_of("src/very/…/deep/file_name.cpp")),
              "src/very/…/deep/file_name.cpp");
    EXPECT_EQ(text.elide_path_middle("contrib/completion", style, width_of("…/completion")),
              "…/completion");

    // Then the file name alone, and only a file name that does not fit even alone is cut.
    EXPECT_EQ(text.elide_path_middle(path, style, least - 1), "file_name.cpp");
    const double narrow = width_of("file_name.cpp") - 1;
    const std::string cut = text.elide_path_middle(path, style, narrow);
    EXPECT_TRUE(cut.starts_with("file_") && cut.ends_with("…")) << cut;
    EXPECT_LE(width_of(cut), narrow);
    EXPECT_EQ(text.elide_path_middle("a_single_long_name.cpp", style, 60),
              text.elide_to_width_style("a_single_long_name.cpp", style, 60));
}

// Every line must fit within 160 and must not end with a space. Joining the lines with single
// spaces must rebuild the paragraph, so wrapping only ever breaks at spaces. The wrapped height
// must equal the line count times the line pitch.
TEST_F(TextRendererTest, WrapsBetweenWordsWithinTheWidth) {
    const std::string paragraph =
        "The blur pass now flushes before presenting, so a frame never shows a half finished blur.";
    const TextStyle style = TextStyle::plain(13);
    const std::vector<std::string> lines = text.wrap(paragraph, style, 160);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(text.measure_styled(line, style).width, 160) << line;
        EXPECT_FALSE(line.ends_with(' ')) << line;
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, paragraph);

    const orvo_ui::TextSize size = text.measure_wrapped(paragraph, style, 160);
    EXPECT_DOUBLE_EQ(size.height, static_cast<double>(lines.size()) * text.line_pitch(style));
    EXPECT_LE(size.width, 160);
}

// Explicit line breaks are kept, including the empty line between them. Empty text gives no lines
// and zero height. A 200-character word with no space is split into pieces that each fit in 100.
TEST_F(TextRendererTest, WrapKeepsLineBreaksAndBreaksLongWords) {
    const TextStyle style = TextStyle::plain(13);
    EXPECT_EQ(text.wrap("first\n\nthird", style, 500),
              (std::vector<std::string>{"first", "", "third"}));
    EXPECT_TRUE(text.wrap("", style, 500).empty());
    EXPECT_EQ(text.measure_wrapped("", style, 500).height, 0);

    const std::vector<std::string> pieces = text.wrap(std::string(200, 'w'), style, 100);
    ASSERT_GT(pieces.size(), 1u);
    for (const std::string& piece : pieces)
        EXPECT_LE(text.measure_styled(piece, style).width, 100);
}

// The weighted line is recorded as the first run. Every later run comes from the wrapped draw, so
// runs.size() - 1 is its line count and fixes the height it returns.
TEST_F(TextRendererTest, DrawingRecordsTextRuns) {
    orvo_ui::Scene scene;
    text.draw_text_weighted(scene, "No repository open", {10, 20}, 20, 3, orvo_ui::black);
    const double height = text.draw_wrapped(scene, "one two three four five six", {0, 0},
                                            TextStyle::plain(13), 60, orvo_ui::black);
    const std::vector<std::string> runs = scene.texts();
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs.front(), "No repository open");
    EXPECT_DOUBLE_EQ(height,
                     static_cast<double>(runs.size() - 1) * text.line_pitch(TextStyle::plain(13)));
}

// The stops fall at bytes 0, 1, 3, 7 and 8, since "a" takes 1 byte, "é" 2, the emoji 4 and "b" 1.
// Their x values must rise strictly, and the last must sit within half a pixel of the full width.
TEST_F(TextRendererTest, CaretStopsFollowCharactersNotBytes) {
    const TextStyle style = TextStyle::plain(13);
    const auto stops = text.caret_stops("aé😀b", style);
    std::vector<size_t> offsets;
    for (const auto& stop : stops)
        offsets.push_back(stop.byte);
    EXPECT_EQ(offsets, (std::vector<size_t>{0, 1, 3, 7, 8}));
    for (size_t i = 1; i < stops.size(); ++i)
        EXPECT_GT(stops[i].x, stops[i - 1].x);
    EXPECT_NEAR(stops.back().x, text.measure_styled("aé😀b", style).width, 0.5);
}

} // namespace
