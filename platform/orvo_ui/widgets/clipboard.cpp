/*
 * Reads and writes the system clipboard as UTF-8 text, starting the GUI runtime in headless mode
 * before each access.
 */
#include "orvo_ui/widgets/clipboard.hpp"

#include "orvo_ui/runtime/gui_runtime.hpp"
#include "orvo_ui/text/qt_text.hpp"

#include <QClipboard>
#include <QGuiApplication>

namespace orvo_ui::detail {

std::string clipboard_text() {
    ensure_gui(Display::Headless);
    return to_utf8(QGuiApplication::clipboard()->text());
}

void set_clipboard_text(std::string_view text) {
    ensure_gui(Display::Headless);
    // The length is passed explicitly, so the view needs no terminating null.
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

} // namespace orvo_ui::detail
