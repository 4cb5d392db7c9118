/*
 * Backs headless rendering. UiState starts Qt offscreen and owns a text renderer and a
 * default-constructed persisted document. FrameHarness runs one frame through build_frame with
 * that state. It either returns the scene or paints it into a scaled image on the theme background
 * and saves that as PNG.
 */
#include "orvo_ui/window/headless.hpp"

#include "orvo_ui/persistence/persisted_document.hpp"
#include "orvo_ui/runtime/gui_runtime.hpp"
#include "orvo_ui/text/qt_text.hpp"
#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/window/frame.hpp"
#include "orvo_ui/window/scene_painter.hpp"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <fmt/format.h>

namespace orvo_ui {

struct UiState::Impl {
    TextRenderer text;
    PersistedDocument document;
};

UiState::UiState() {
    // Qt is set up before Impl, and so before its text renderer and document, are constructed.
    detail::ensure_gui(detail::Display::Headless);
    impl_ = std::make_unique<Impl>();
}
UiState::~UiState() = default;
UiState::UiState(UiState&&) noexcept = default;
UiState& UiState::operator=(UiState&&) noexcept = default;

TextRenderer& UiState::text() {
    return impl_->text;
}
PersistedDocument& UiState::document() {
    return impl_->document;
}

FrameHarness::FrameHarness(UiState& ui, Application& application, Size size, ThemeName theme,
                           double scale)
    : ui_(ui), application_(application), size_(size), theme_(Theme::named(theme)), scale_(scale) {}

Scene FrameHarness::render_scene() {
    return detail::build_frame(application_, ui_.document(), size_, ui_.text(), theme_);
}

std::expected<void, RenderError> FrameHarness::render_png(const std::filesystem::path& path) {
    const Scene scene = render_scene();
    // The image size is the logical size times the scale, rounded: 1280x800 at scale 2 gives a
    // 2560x1600 image.
    QImage image(static_cast<int>(std::lround(size_.width * scale_)),
                 static_cast<int>(std::lround(size_.height * scale_)),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::unexpected(RenderError{fmt::format(
            "cannot make an image of {}x{} logical pixels", size_.width, size_.height)});
    // With this ratio the painter works in logical pixels while the image keeps its device pixels.
    image.setDevicePixelRatio(scale_);
    // The measuring resolution, so that text sizes come out as measured.
    const int dots_per_metre = static_cast<int>(std::lround(detail::measuring_dpi / 0.0254));
    image.setDotsPerMeterX(dots_per_metre);
    image.setDotsPerMeterY(dots_per_metre);
    const Color background = theme_.background;
    image.fill(QColor(background.r, background.g, background.b, background.a));
    {
        QPainter painter(&image);
        detail::paint_scene(scene, painter);
    }
    const QString file = QString::fromStdString(path.string());
    if (!image.save(file, "PNG"))
        return std::unexpected(RenderError{fmt::format("cannot write {}", path.string())});
    return {};
}

} // namespace orvo_ui
