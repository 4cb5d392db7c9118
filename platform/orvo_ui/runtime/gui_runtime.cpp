#include "orvo_ui/runtime/gui_runtime.hpp"

#include <QApplication>
#include <cstdlib>
#include <string_view>

namespace orvo_ui::detail {
namespace {

bool set_in_environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace

bool display_available() {
    if (set_in_environment("QT_QPA_PLATFORM")) {
        const std::string_view platform = std::getenv("QT_QPA_PLATFORM");
        if (!platform.starts_with("xcb") && !platform.starts_with("wayland"))
            return true;
    }
    return set_in_environment("DISPLAY") || set_in_environment("WAYLAND_DISPLAY");
}

void ensure_gui(Display display) {
    if (QCoreApplication::instance() != nullptr)
        return;
    if (display == Display::Headless)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Logical pixels everywhere: Qt scales painting and events by the device pixel ratio, and
    // fractional ratios are kept as they are instead of being rounded to whole numbers.
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    static int argc = 1;
    static char name[] = "orvo_ui";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt objects held in static storage elsewhere must not outlive it, and
    // the pointer keeps it reachable for leak checkers.
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

} // namespace orvo_ui::detail
