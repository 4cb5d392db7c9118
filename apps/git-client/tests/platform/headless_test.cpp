/*
 * Tests FrameHarness, which renders one frame of an Application without a window. It calls update
 * with the UiState's document, layout with the full logical bounds, then draw with the chosen
 * theme, and returns the Scene or writes it as a PNG. TrivialApplication records what each call
 * received, and png_size reads the written image's dimensions back. These show that the pixel size
 * is twice the logical size by default and equal to it when a scale of 1 is passed.
 */
#include "orvo_ui/application/application.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/persistence/persisted_document.hpp"
#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "orvo_ui/window/headless.hpp"
#include "support/sandbox.hpp"

#include <array>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Fills its bounds and writes one label; remembers what the frame gave it.
class TrivialApplication : public orvo_ui::Application {
  public:
    // Counts calls and writes a marker so the test can see which document the harness handed over.
    void update(orvo_ui::PersistedDocument& document) override {
        ++updates;
        (void)document.root().put_text("seen", "yes");
    }
    // Keeps the bounds so that draw and the test both use what layout received.
    void layout(const orvo_ui::Rect& bounds) override { laid_out = bounds; }
    void draw(orvo_ui::Scene& scene, orvo_ui::TextRenderer& text,
              const orvo_ui::Theme& theme) override {
        // Records the theme's background, showing which theme reached draw.
        background = theme.background;
        scene.fill_rect(laid_out.inset(10), theme.surface);
        // One text item, so the scene's text list is exactly {"Hello"}.
        text.draw_text(scene, "Hello", {20, 20}, 13, theme.text);
    }
    // Consumes no input; a single rendered frame needs none.
    bool handle_event(const orvo_ui::InputEvent&) override { return false; }

    int updates = 0;
    orvo_ui::Rect laid_out;
    orvo_ui::Color background;
};

// Width and height from a PNG file's header chunk.
std::array<uint32_t, 2> png_size(const std::filesystem::path& path) {
    // A PNG starts with an 8-byte signature, then the header chunk's length and type, so width
    // sits at bytes 16 to 19 and height at 20 to 23, big-endian. A short file leaves the
    // zero-filled bytes.
    std::ifstream file(path, std::ios::binary);
    std::array<unsigned char, 24> header{};
    file.read(reinterpret_cast<char*>(header.data()), header.size());
    const auto big_endian = [&](size_t at) {
        return uint32_t{header[at]} << 24 | uint32_t{header[at + 1]} << 16 |
               uint32_t{header[at + 2]} << 8 | uint32_t{header[at + 3]};
    };
    // Bytes 1 to 3 of the signature spell "PNG".
    EXPECT_EQ(std::string(header.begin() + 1, header.begin() + 4), "PNG");
    return {big_endian(16), big_endian(20)};
}

TEST(FrameHarness, RendersOneFrameOfTheApplication) {
    orvo_ui::UiState ui;
    TrivialApplication app;
    orvo_ui::FrameHarness harness(ui, app, {300, 200}, orvo_ui::ThemeName::Dark);
    const orvo_ui::Scene scene = harness.render_scene();
    EXPECT_EQ(app.updates, 1);
    EXPECT_EQ(app.laid_out, (orvo_ui::Rect{0, 0, 300, 200}));
    EXPECT_EQ(app.background, orvo_ui::Theme::dark().background);
    EXPECT_EQ(scene.texts(), std::vector<std::string>{"Hello"});
    // The document belongs to ui and is not saved to disk, yet it still holds what update wrote.
    EXPECT_EQ(ui.document().root().get_text("seen"), "yes") << "the document lives in memory";
}

TEST(FrameHarness, WritesAPngAtTwiceTheLogicalSize) {
    const auto path = git_client::testing::make_temp_dir("headless") / "frame.png";
    orvo_ui::UiState ui;
    TrivialApplication app;
    orvo_ui::FrameHarness harness(ui, app, {680, 860}, orvo_ui::ThemeName::Light);
    ASSERT_TRUE(harness.render_png(path));
    // The default scale doubles both sides: 680 by 860 becomes 1360 by 1720.
    EXPECT_EQ(png_size(path), (std::array<uint32_t, 2>{1360, 1720}));

    // The trailing 1 sets the scale, so pixels equal the logical 123 by 45.
    orvo_ui::FrameHarness unscaled(ui, app, {123, 45}, orvo_ui::ThemeName::Light, 1);
    ASSERT_TRUE(unscaled.render_png(path));
    EXPECT_EQ(png_size(path), (std::array<uint32_t, 2>{123, 45}));
}

TEST(FrameHarness, ReportsAFileThatCannotBeWritten) {
    orvo_ui::UiState ui;
    TrivialApplication app;
    orvo_ui::FrameHarness harness(ui, app, {100, 100}, orvo_ui::ThemeName::Light);
    const auto written = harness.render_png("/nonexistent-directory/frame.png");
    ASSERT_FALSE(written);
    // The error message names the path that could not be written.
    EXPECT_NE(written.error().message.find("/nonexistent-directory/frame.png"), std::string::npos);
}

} // namespace
