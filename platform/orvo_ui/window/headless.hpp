// Rendering an application without a display: one frame at a chosen size and theme, as a
// scene or as a PNG file.
#pragma once

#include "orvo_ui/base/geometry.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/theme.hpp"

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

namespace orvo_ui {

class Application;
class PersistedDocument;
class TextRenderer;

// Fresh framework state for headless frames: a text renderer and an empty persisted document
// held in memory (so a headless run never touches the user's saved state). Creating it starts
// Qt on the offscreen platform unless Qt already runs.
class UiState {
  public:
    UiState();
    ~UiState();
    UiState(UiState&&) noexcept;
    UiState& operator=(UiState&&) noexcept;

    [[nodiscard]] TextRenderer& text();
    [[nodiscard]] PersistedDocument& document();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct RenderError {
    std::string message;
};

class FrameHarness {
  public:
    // The state and the application must outlive the harness. scale is the device pixel ratio
    // of the rendered image: 2 gives crisp text and an image twice the logical size.
    FrameHarness(UiState& ui, Application& application, Size size, ThemeName theme,
                 double scale = 2);

    // One frame (update, layout, draw) as recorded commands.
    [[nodiscard]] Scene render_scene();

    // One frame painted on the theme's background and written as PNG.
    [[nodiscard]] std::expected<void, RenderError> render_png(const std::filesystem::path& path);

  private:
    UiState& ui_;
    Application& application_;
    Size size_;
    Theme theme_;
    double scale_;
};

} // namespace orvo_ui
