/*
 * Builds one frame, shared by the window and headless rendering: update against the document, save
 * it when that left it dirty, lay out over the whole size, then draw into a new scene.
 */
#include "orvo_ui/window/frame.hpp"

#include "orvo_ui/application/application.hpp"
#include "orvo_ui/persistence/persisted_document.hpp"

#include <cstdio>
#include <string>

namespace orvo_ui::detail {
namespace {

// A failing save is retried every frame; the same failure is reported once.
void save(PersistedDocument& document) {
    // This is shared by every document and call, so only a message that differs from the last one
    // printed reaches standard error.
    static std::string last_failure;
    const DocumentStatus status = document.save();
    if (status || status.error().message == last_failure)
        return;
    last_failure = status.error().message;
    std::fprintf(stderr, "orvo_ui: could not save the application state: %s\n",
                 last_failure.c_str());
}

} // namespace

Scene build_frame(Application& application, PersistedDocument& document, Size size,
                  TextRenderer& text, const Theme& theme) {
    application.update(document);
    if (document.dirty())
        save(document);
    application.layout({0, 0, size.width, size.height});
    Scene scene;
    application.draw(scene, text, theme);
    return scene;
}

} // namespace orvo_ui::detail
