// The command palette as a layer over an application: closed, every call goes straight to the
// application; Ctrl+Shift+P or Ctrl+K (anywhere, even while one of the application's inputs has
// focus) opens it over the application's frame, and while it is open it takes every key and
// pointer event, lists the actions of the application's action host and runs the chosen one.
#pragma once

#include "orvo_ui/application/application.hpp"
#include "orvo_ui/palette/palette_layout.hpp"
#include "orvo_ui/palette/palette_session.hpp"
#include "orvo_ui/persistence/persisted_document.hpp"
#include "orvo_ui/widgets/text_input.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvo_ui {

inline constexpr std::string_view palette_filter_id = "palette.filter";
inline constexpr std::string_view palette_value_id = "palette.value";
inline constexpr std::string_view palette_confirm_id = "palette.confirm";
inline constexpr std::string_view palette_cancel_id = "palette.cancel";
inline constexpr std::string_view palette_notice_id = "palette.notice";
inline constexpr std::string_view palette_progress_id = "palette.progress";

// Ctrl+Shift+P or Ctrl+K pressed.
[[nodiscard]] bool opens_palette(const KeyEvent& key);

class CommandPaletteLayer final : public Application {
  public:
    // The application must outlive the layer.
    explicit CommandPaletteLayer(Application& inner);

    void update(PersistedDocument& document) override;
    void layout(const Rect& bounds) override;
    void draw(Scene& scene, TextRenderer& text, const Theme& theme) override;
    bool handle_event(const InputEvent& event) override;
    [[nodiscard]] AccessNode accessibility() const override;
    bool perform_action(std::string_view node_id, const AccessAction& action) override;
    [[nodiscard]] bool needs_another_frame() const override;
    std::optional<TypedAction> take_outgoing_action() override;
    [[nodiscard]] std::optional<Rect> text_input_caret() const override;
    [[nodiscard]] ActionHost* action_host() override { return inner_.action_host(); }
    void window_opened(FrameRequest request_frame) override {
        inner_.window_opened(std::move(request_frame));
    }
    void window_activated() override { inner_.window_activated(); }

    [[nodiscard]] const PaletteSession& session() const { return session_; }
    [[nodiscard]] bool is_open() const { return session_.is_open(); }
    // The layout of the last frame drawn while open.
    [[nodiscard]] const PaletteLayout& last_layout() const { return layout_; }

  private:
    // Answers whether it opened: only over an application with an action host.
    bool open();
    void handle_palette_event(const InputEvent& event);
    // The repeats and the release of the key that closed the palette, which belong to it.
    bool swallows_closing_key(const InputEvent& event);
    void handle_key(const KeyEvent& key);
    void handle_list_key(const KeyEvent& key);
    void handle_pointer(const PointerEvent& pointer);
    void handle_wheel(const WheelEvent& wheel);
    // Hands an event to the input the step shows; the list follows the filter's text.
    void forward_to_input(const InputEvent& event);
    void follow_filter();
    // Gives the step's input the focus after the session moved from `before`.
    void after_step(PaletteStep before);
    [[nodiscard]] TextInput* active_input();
    [[nodiscard]] const TextInput* active_input() const;
    [[nodiscard]] std::vector<AccessNode> palette_nodes() const;
    bool perform_palette_action(std::string_view node_id, const AccessAction& action);

    Application& inner_;
    PaletteSession session_;
    TextInput filter_;
    TextInput value_;
    // The document of the last update, read when the palette opens between frames.
    const PersistedDocument* document_ = nullptr;
    PersistedDocument no_document_;
    Rect bounds_;
    PaletteLayout layout_;
    // Until the first frame drawn after opening, `layout_` is the last one's or empty.
    bool drawn_since_open_ = false;
    std::optional<KeyEvent> closing_key_;
    std::vector<std::string> notice_lines_;
    double wheel_rows_ = 0;
};

} // namespace orvo_ui
