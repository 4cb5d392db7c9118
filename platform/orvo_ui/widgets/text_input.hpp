// A text input widget of one line or, with `with_rows`, of several that wrap: caret, selection
// by pointer and keys, word moves, clipboard, undo, input-method composition, placeholder and its
// own accessibility node. The owner gives it a rectangle every frame, draws it, routes events to
// it and decides its focus.
#pragma once

#include "orvo_ui/base/accessibility.hpp"
#include "orvo_ui/base/geometry.hpp"
#include "orvo_ui/base/input_event.hpp"
#include "orvo_ui/text/edit_buffer.hpp"
#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/widgets/text_lines.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvo_ui {

class Scene;
struct Theme;

// The numeric values are stable codes that callers may store or pass through.
enum class TextInputKind : uint8_t {
    Text = 0,       // free text
    Identifier = 1, // a name without white space (branch names): typed spaces are refused
    Path = 6,       // a file system path: shown in the code face
};

class TextInput {
  public:
    // An empty input with no identifier; configure it with the with_ calls.
    [[nodiscard]] static TextInput local();

    [[nodiscard]] TextInput with_id(std::string id) &&;
    [[nodiscard]] TextInput with_label(std::string label) &&;
    [[nodiscard]] TextInput with_kind(TextInputKind kind) &&;
    [[nodiscard]] TextInput with_placeholder(std::string placeholder) &&;
    [[nodiscard]] TextInput with_text_size(double size) &&;
    // Several lines: Enter types a line break, the arrows move between lines, and the text wraps
    // at the input's width. `most` is how many lines the owner lets it show before it scrolls.
    [[nodiscard]] TextInput with_rows(size_t most) &&;

    [[nodiscard]] const std::string& id() const { return id_; }
    [[nodiscard]] const std::string& label() const { return label_; }
    [[nodiscard]] TextInputKind kind() const { return kind_; }
    [[nodiscard]] const std::string& placeholder() const { return placeholder_; }
    [[nodiscard]] double text_size() const { return text_size_; }
    [[nodiscard]] bool multi_line() const { return most_rows_ > 1; }

    [[nodiscard]] const std::string& text() const { return buffer_.text(); }
    // Replaces the text (cleaned to one line unless the input has several; undoable) and puts the
    // caret at its end.
    void set_text(std::string_view text);
    [[nodiscard]] size_t caret() const { return buffer_.caret(); }
    [[nodiscard]] size_t selection_start() const { return buffer_.selection_start(); }
    [[nodiscard]] size_t selection_end() const { return buffer_.selection_end(); }
    [[nodiscard]] const std::string& composition() const { return preedit_; }

    // Losing focus drops the selection and any composition; gaining it restarts the caret blink.
    void set_focused(bool focused);
    [[nodiscard]] bool focused() const { return focused_; }

    // The rectangle of this frame; an empty one hides the input from pointer and accessibility.
    void apply_layout_external(const Rect& rect) { rect_ = rect; }
    [[nodiscard]] const Rect& rect() const { return rect_; }

    void draw(Scene& scene, TextRenderer& text, const Theme& theme);

    // The height the input wants at `width` to show its text, between one line and the most
    // lines it was given: the owner lays the input out with it.
    [[nodiscard]] double wanted_height(TextRenderer& text, double width);

    // Pointer presses inside the rectangle place the caret (double press: word, triple: all)
    // and start a drag selection that follows moves until the release. Keys, text and
    // composition are taken only while focused. Escape, Tab and Enter are left to the owner, except
    // a plain Enter in an input of several lines.
    // Answers whether the event was consumed.
    bool handle_event(const InputEvent& event);

    // Text actions (set value, replace selection, set selection); answers false for others, which
    // the owner handles (focus, activation).
    bool perform_action(const AccessAction& action);

    [[nodiscard]] AccessNode accessibility() const;

    // True while the caret blinks (for a few seconds after the last activity while focused).
    [[nodiscard]] bool needs_redraw() const;

    // Where the caret was drawn in the last frame, for placing input-method windows.
    [[nodiscard]] std::optional<Rect> caret_rect() const;

  private:
    using Clock = std::chrono::steady_clock;

    TextInput() = default;
    bool handle_key(const KeyEvent& key);
    bool handle_pointer(const PointerEvent& pointer);
    bool handle_shortcut(char32_t character, bool shift);
    void type(std::string_view text);
    [[nodiscard]] std::string accepted(std::string_view text) const;
    [[nodiscard]] size_t offset_at(Point point) const;
    [[nodiscard]] double x_of(size_t offset) const;
    [[nodiscard]] TextStyle style() const;
    // The caret moved up or down a visual line, keeping its x; false at the first or last line.
    bool move_between_lines(int direction, bool extend);
    void place_at_line_edge(bool end, bool extend);
    // The visual lines at `width`, made again only when the text or the width changed.
    const std::vector<VisualLine>& visual_lines(TextRenderer& text, double width);
    void draw_lines(Scene& scene, TextRenderer& text, const Theme& theme, const Rect& inner);
    void touch() { last_activity_ = Clock::now(); }

    std::string id_;
    std::string label_;
    std::string placeholder_;
    TextInputKind kind_ = TextInputKind::Text;
    double text_size_ = 13;
    size_t most_rows_ = 1;

    EditBuffer buffer_;
    std::string preedit_;
    size_t preedit_caret_ = 0;
    bool focused_ = false;
    bool dragging_ = false;
    Clock::time_point last_activity_ = Clock::now();

    // From the last frame: geometry needed to turn pointer positions into offsets.
    Rect rect_;
    double text_left_ = 0; // x of offset 0, scrolling included
    double scroll_ = 0;
    std::string stops_text_;
    std::vector<CaretStop> stops_;
    std::optional<Rect> caret_rect_;
    // Inputs of several lines: the wrapped lines of the last frame, its line height and the
    // top of its first line, scrolling included.
    std::vector<VisualLine> lines_;
    std::string lines_text_;
    double lines_width_ = -1;
    double line_height_ = 0;
    double lines_top_ = 0;
    double scroll_y_ = 0;
};

} // namespace orvo_ui
