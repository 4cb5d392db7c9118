// The interface that an application implements to live in an orvo_ui window. The framework
// calls it on the UI thread, one call at a time. Each frame runs update → layout → draw; input
// events arrive between frames and are resolved against the last frame drawn.
#pragma once

#include "orvo_ui/base/accessibility.hpp"
#include "orvo_ui/base/geometry.hpp"
#include "orvo_ui/base/input_event.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvo_ui {

class ActionHost;
class PersistedDocument;
class Scene;
class TextRenderer;
struct Theme;

// An action the application sends out of itself, named by a kind registered at window set-up,
// with an encoded payload that the receiver of that kind understands.
struct TypedAction {
    std::string kind;
    std::string payload;
    bool operator==(const TypedAction&) const = default;
};

// How the command palette closed: cancelled (Escape, a press outside it) or after running an
// action.
enum class PaletteClose : uint8_t { Cancelled, Ran };

// Asks the window for a frame. Callable from any thread, also after the window has closed (it
// then does nothing), so that work finished elsewhere shows without the window polling for it.
using FrameRequest = std::function<void()>;

class Application {
  public:
    virtual ~Application() = default;

    // First in every frame: read and write the persisted state. The framework saves the
    // document after this call whenever it changed.
    virtual void update(PersistedDocument& document) = 0;

    // The view's rectangle in logical pixels (the whole window).
    virtual void layout(const Rect& bounds) = 0;

    // Paints one frame into a fresh scene.
    virtual void draw(Scene& scene, TextRenderer& text, const Theme& theme) = 0;

    // One input event, positions in logical pixels. Answers whether the event was consumed.
    virtual bool handle_event(const InputEvent& event) = 0;

    // The semantic tree of the last frame drawn.
    [[nodiscard]] virtual AccessNode accessibility() const { return {}; }

    // An accessibility action on the node with that id; answers whether it was handled.
    virtual bool perform_action(std::string_view node_id, const AccessAction& action) {
        (void)node_id;
        (void)action;
        return false;
    }

    // While true, the framework keeps drawing frames (animations, blinking carets).
    [[nodiscard]] virtual bool needs_another_frame() const { return false; }

    // Drained by the framework after every event and frame, until it answers nothing.
    virtual std::optional<TypedAction> take_outgoing_action() { return std::nullopt; }

    // Where the focused text input's caret was drawn, for input-method windows; nothing when no
    // text input has focus (the input method is then switched off).
    [[nodiscard]] virtual std::optional<Rect> text_input_caret() const { return std::nullopt; }

    // What the command palette lists and runs; nothing for an application without actions.
    [[nodiscard]] virtual ActionHost* action_host() { return nullptr; }

    // The on-screen window opened around the application (headless runs never call it): the
    // application may now follow changes from outside and ask for frames when they arrive.
    virtual void window_opened(FrameRequest request_frame) { (void)request_frame; }

    // The window became the active one again: the user may have changed things elsewhere.
    virtual void window_activated() {}

    // The command palette opened over the application: it takes every key until it closes.
    virtual void palette_opened() {}
    // The palette closed; the application gives its focus back as `how` asks.
    virtual void palette_closed(PaletteClose how) { (void)how; }
};

} // namespace orvo_ui
