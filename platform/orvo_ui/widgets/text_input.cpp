/*
 * Implements the text input. The with_ calls set it up, and all edits go through one EditBuffer.
 * handle_event takes pointer events even while unfocused, but keys, committed text and composition
 * only while focused. draw records the caret stops (one line) or the wrapped visual lines (several
 * lines) of each frame, and offset_at, move_between_lines and place_at_line_edge read those
 * records to turn points and lines into offsets. Each record is kept with the text it was made
 * from, so a changed text is noticed and handled by falling back to the text's start or end.
 * touch() stamps the last activity, which drives the caret blink and needs_redraw.
 */
#include "orvo_ui/widgets/text_input.hpp"

#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/text/text_boundaries.hpp"
#include "orvo_ui/widgets/clipboard.hpp"
#include "orvo_ui/widgets/theme.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvo_ui {
namespace {

using namespace std::chrono_literals;

constexpr double side_padding = 10;
// Used only when the box is at least two lines plus twice this tall; shorter boxes centre their
// line.
constexpr double top_padding = 10; // for boxes taller than two lines
// Above and below the text of an input of several lines.
constexpr double rows_padding = 7;
constexpr double caret_width = 1.5;
constexpr double focus_ring_width = 3;
// The caret shows during the first half of each period: 500 ms on, 500 ms off.
constexpr auto blink_period = 1000ms;
// The caret stops blinking (and stops asking for frames) after this long without activity.
constexpr auto blink_duration = 10s;

// Only the plain space character counts; Identifier inputs drop every such byte.
bool is_space(char c) {
    return c == ' ';
}

} // namespace

TextInput TextInput::local() {
    return TextInput();
}

// The with_ calls are rvalue-qualified so they chain on a temporary, each moving the whole input
// out again.
TextInput TextInput::with_id(std::string id) && {
    id_ = std::move(id);
    return std::move(*this);
}

TextInput TextInput::with_label(std::string label) && {
    label_ = std::move(label);
    return std::move(*this);
}

TextInput TextInput::with_kind(TextInputKind kind) && {
    kind_ = kind;
    return std::move(*this);
}

TextInput TextInput::with_placeholder(std::string placeholder) && {
    placeholder_ = std::move(placeholder);
    return std::move(*this);
}

TextInput TextInput::with_text_size(double size) && {
    text_size_ = size;
    return std::move(*this);
}

// Zero becomes 1; since multi_line() is most_rows_ > 1, both 0 and 1 give an input of one line.
TextInput TextInput::with_rows(size_t most) && {
    most_rows_ = std::max<size_t>(most, 1);
    return std::move(*this);
}

// The text goes through accepted, so it is cleaned exactly as typed text is; touch restarts the
// blink.
void TextInput::set_text(std::string_view text) {
    buffer_.replace_all(accepted(text));
    touch();
}

// A repeated call with the same value returns early, so it does not restart the blink.
void TextInput::set_focused(bool focused) {
    if (focused == focused_)
        return;
    focused_ = focused;
    if (!focused) {
        buffer_.collapse_selection();
        preedit_.clear();
        dragging_ = false;
    }
    touch();
}

TextStyle TextInput::style() const {
    return kind_ == TextInputKind::Path ? TextStyle::code(text_size_)
                                        : TextStyle::plain(text_size_);
}

// Cleans with the helper for the input's line mode, then for Identifier removes each space, e.g.
// "my branch" becomes "mybranch".
std::string TextInput::accepted(std::string_view text) const {
    std::string line =
        multi_line() ? detail::multi_line_text(text) : detail::single_line_text(text);
    if (kind_ == TextInputKind::Identifier)
        std::erase_if(line, is_space);
    return line;
}

// An input that cleans down to nothing is not passed to the buffer at all.
void TextInput::type(std::string_view text) {
    const std::string line = accepted(text);
    if (!line.empty())
        buffer_.type(line);
}

// upper_bound finds the first stop past offset, and the stop before it gives the x; this relies on
// the stops ascending by byte. Stops at bytes 0, 1, 3 with x 0, 7, 15 give offset 2 the x of byte
// 1, which is 7.
double TextInput::x_of(size_t offset) const {
    const auto after = std::upper_bound(stops_.begin(), stops_.end(), offset,
                                        [](size_t o, const CaretStop& s) { return o < s.byte; });
    return after == stops_.begin() ? 0 : std::prev(after)->x;
}

// With a missing or outdated record of the last frame, the answer is the end of the text.
size_t TextInput::offset_at(Point point) const {
    if (multi_line()) {
        if (lines_text_ != buffer_.text() || lines_.empty() || line_height_ <= 0)
            return buffer_.text().size();
        // lines_top_ 100, line height 20 and y 145 give row floor(2.25) = 2; a point above the
        // text gives a negative row, clamped to the first line.
        const double row = std::floor((point.y - lines_top_) / line_height_);
        const auto line =
            static_cast<size_t>(std::clamp(row, 0.0, static_cast<double>(lines_.size() - 1)));
        return offset_near(lines_[line], point.x - text_left_);
    }
    // Stops from an older text would give offsets into the wrong string.
    if (stops_text_ != buffer_.text() || stops_.empty())
        return buffer_.text().size();
    const double local = point.x - text_left_;
    // min_element keeps the first of equal distances, so a point exactly between two stops picks
    // the earlier one.
    const auto nearest = std::min_element(stops_.begin(), stops_.end(),
                                          [local](const CaretStop& a, const CaretStop& b) {
                                              return std::abs(a.x - local) < std::abs(b.x - local);
                                          });
    return nearest->byte;
}

bool TextInput::handle_event(const InputEvent& event) {
    // Pointer events come before the focus test so that a press can place the caret in an input
    // the owner is about to focus.
    if (const auto* pointer = std::get_if<PointerEvent>(&event))
        return handle_pointer(*pointer);
    if (!focused_)
        return false;
    if (const auto* key = std::get_if<KeyEvent>(&event))
        return handle_key(*key);
    if (const auto* text = std::get_if<TextEvent>(&event)) {
        // Committed text ends any composition before it is typed.
        preedit_.clear();
        type(text->text);
    } else if (const auto* composition = std::get_if<CompositionEvent>(&event)) {
        preedit_ = detail::single_line_text(composition->preedit);
        // The composition caret is clamped to the preedit's byte length, so the later substr in
        // draw stays in range.
        preedit_caret_ = std::min(composition->caret, preedit_.size());
    } else {
        return false;
    }
    touch();
    return true;
}

bool TextInput::handle_pointer(const PointerEvent& pointer) {
    switch (pointer.kind) {
    case PointerEvent::Kind::Press:
        // Other buttons and presses outside this frame's rectangle are left to the owner.
        if (pointer.button != PointerButton::Primary || !rect_.contains(pointer.position))
            return false;
        if (pointer.click_count >= 3) {
            buffer_.select_all();
        } else if (pointer.click_count == 2) {
            buffer_.select_word_at(offset_at(pointer.position));
        } else {
            // With shift held the press extends the selection rather than collapsing it.
            buffer_.place_caret(offset_at(pointer.position), pointer.modifiers.shift);
            dragging_ = true;
        }
        break;
    case PointerEvent::Kind::Move:
        if (!dragging_)
            return false;
        // A move with the primary button no longer held ends a drag whose release never arrived.
        if (!pointer.primary_held) {
            dragging_ = false;
            return false;
        }
        buffer_.place_caret(offset_at(pointer.position), true);
        break;
    case PointerEvent::Kind::Release:
        // A release is consumed only when it ends a drag this input started.
        if (pointer.button != PointerButton::Primary || !dragging_)
            return false;
        dragging_ = false;
        break;
    }
    touch();
    return true;
}

bool TextInput::handle_key(const KeyEvent& key) {
    // Key releases are never consumed.
    if (!key.pressed)
        return false;
    const bool shift = key.modifiers.shift;
    const bool control = key.modifiers.control;
    using Motion = EditBuffer::Motion;
    switch (key.key) {
    case Key::Left:
        buffer_.move(control ? Motion::WordLeft : Motion::CharacterLeft, shift);
        break;
    case Key::Right:
        buffer_.move(control ? Motion::WordRight : Motion::CharacterRight, shift);
        break;
    case Key::Home:
    case Key::End:
        // Without control, Home and End go to the edge of the visual line; with control, or in a
        // single line, they go to the whole text's start or end.
        if (multi_line() && !control)
            place_at_line_edge(key.key == Key::End, shift);
        else
            buffer_.move(key.key == Key::Home ? Motion::Start : Motion::End, shift);
        break;
    case Key::Up:
    case Key::Down:
        // Returning false leaves Up and Down to the owner in single-line inputs, with control, and
        // at the first or last line.
        if (!multi_line() || control)
            return false;
        if (!move_between_lines(key.key == Key::Up ? -1 : 1, shift))
            return false;
        break;
    case Key::Enter:
        // Only Enter without control, alt or meta types a line break, and only in inputs of
        // several lines; shift is allowed.
        if (!multi_line() || control || key.modifiers.alt || key.modifiers.meta)
            return false;
        buffer_.type("\n");
        break;
    case Key::Backspace:
        buffer_.erase_backward(control);
        break;
    case Key::Delete:
        // The classic keys: shift+Delete cuts, control+Insert copies and shift+Insert pastes.
        if (shift && !control)
            return handle_shortcut(U'x', false);
        buffer_.erase_forward(control);
        break;
    case Key::Insert:
        if (control)
            return handle_shortcut(U'c', false);
        if (shift)
            return handle_shortcut(U'v', false);
        return false;
    case Key::Character:
    case Key::Other:
        // A key with control alone becomes a shortcut, and shift picks redo for z.
        if (control && !key.modifiers.alt && !key.modifiers.meta)
            return handle_shortcut(key.character, shift);
        // Keys with a command modifier, or with no text, are left to the owner.
        if (key.modifiers.command() || key.text.empty())
            return false;
        type(key.text);
        break;
    default:
        return false;
    }
    touch();
    return true;
}

bool TextInput::handle_shortcut(char32_t character, bool shift) {
    switch (character) {
    case U'a':
        buffer_.select_all();
        break;
    case U'c':
        // Copy and cut with nothing selected change nothing but are still consumed.
        if (buffer_.has_selection())
            detail::set_clipboard_text(buffer_.selected_text());
        break;
    case U'x':
        if (buffer_.has_selection()) {
            detail::set_clipboard_text(buffer_.selected_text());
            // Cut copies the selection and then calls erase_backward.
            buffer_.erase_backward(false);
        }
        break;
    case U'v':
        // Pasted text goes through accepted, so an Identifier input drops the pasted spaces.
        buffer_.insert(accepted(detail::clipboard_text()));
        break;
    case U'z':
        if (shift)
            buffer_.redo();
        else
            buffer_.undo();
        break;
    case U'y':
        buffer_.redo();
        break;
    default:
        return false;
    }
    touch();
    return true;
}

bool TextInput::move_between_lines(int direction, bool extend) {
    if (lines_text_ != buffer_.text() || lines_.empty())
        return false;
    const size_t line = line_of_offset(lines_, buffer_.caret());
    if ((direction < 0 && line == 0) || (direction > 0 && line + 1 >= lines_.size()))
        return false;
    const double x = x_in_line(lines_[line], buffer_.caret());
    const size_t target = direction < 0 ? line - 1 : line + 1;
    buffer_.place_caret(offset_near(lines_[target], x), extend);
    return true;
}

void TextInput::place_at_line_edge(bool end, bool extend) {
    // Without lines for the current text, this falls back to the whole text's start or end.
    if (lines_text_ != buffer_.text() || lines_.empty()) {
        buffer_.move(end ? EditBuffer::Motion::End : EditBuffer::Motion::Start, extend);
        return;
    }
    const VisualLine& line = lines_[line_of_offset(lines_, buffer_.caret())];
    buffer_.place_caret(end ? line.end : line.start, extend);
}

// Values set through accessibility are cleaned the same way as typed text.
bool TextInput::perform_action(const AccessAction& action) {
    switch (action.kind) {
    case AccessActionKind::SetValue:
        buffer_.replace_all(accepted(action.value));
        break;
    case AccessActionKind::ReplaceSelection:
        buffer_.insert(accepted(action.value));
        break;
    case AccessActionKind::SetSelection:
        buffer_.select(action.start, action.end);
        break;
    default:
        return false;
    }
    touch();
    return true;
}

AccessNode TextInput::accessibility() const {
    AccessNode node;
    node.id = id_;
    node.label = label_;
    // The placeholder is exposed as the node's description.
    node.description = placeholder_;
    node.role = AccessRole::TextInput;
    node.focused = focused_;
    node.rect = rect_;
    node.value = buffer_.text();
    return node;
}

bool TextInput::needs_redraw() const {
    // After blink_duration without activity this is false, and the caret is drawn solid.
    return focused_ && Clock::now() - last_activity_ < blink_duration;
}

std::optional<Rect> TextInput::caret_rect() const {
    return focused_ ? caret_rect_ : std::nullopt;
}

const std::vector<VisualLine>& TextInput::visual_lines(TextRenderer& text, double width) {
    // Cached by text and raw width; a zero or negative width is wrapped as 1.
    if (lines_text_ != buffer_.text() || lines_width_ != width) {
        lines_text_ = buffer_.text();
        lines_width_ = width;
        lines_ = wrap_visual_lines(text, lines_text_, style(), std::max(width, 1.0));
    }
    return lines_;
}

// A single line is the line height plus two rows_padding. In several lines the width loses the
// side padding on both sides and the caret width, matching the area draw_lines wraps in. For
// example, a line of 18 with 3 wrapped lines and most 5 gives 3 * 18 + 14 = 68.
double TextInput::wanted_height(TextRenderer& text, double width) {
    const double line = text.line_height(style());
    if (!multi_line())
        return line + 2 * rows_padding;
    const size_t rows = std::clamp<size_t>(
        visual_lines(text, width - 2 * side_padding - caret_width).size(), 1, most_rows_);
    return static_cast<double>(rows) * line + 2 * rows_padding;
}

void TextInput::draw_lines(Scene& scene, TextRenderer& text, const Theme& theme,
                           const Rect& inner) {
    const TextStyle text_style = style();
    // Stored for offset_at, which divides pointer y by it.
    line_height_ = text.line_height(text_style);
    const std::vector<VisualLine>& lines = visual_lines(text, inner.w - caret_width);
    const std::string& value = buffer_.text();
    const size_t caret_line = line_of_offset(lines, buffer_.caret());
    const double room = std::max(line_height_, inner.h);
    const double caret_top = static_cast<double>(caret_line) * line_height_;
    scroll_y_ = std::clamp(scroll_y_, caret_top + line_height_ - room, caret_top);
    scroll_y_ = std::clamp(scroll_y_, 0.0,
                           std::max(0.0, static_cast<double>(lines.size()) * line_height_ - room));
    text_left_ = inner.x;
    lines_top_ = inner.y - scroll_y_;

    // The clip reaches 2 px beyond the text area on each side, so a caret at the edge stays whole.
    scene.push_clip(rect_.inset(side_padding - 2, 1));
    if (value.empty() && preedit_.empty())
        text.draw_text_styled(scene, text.elide_to_width_style(placeholder_, text_style, inner.w),
                              {inner.x, inner.y}, text_style, theme.muted_text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const VisualLine& line = lines[i];
        const double top = lines_top_ + static_cast<double>(i) * line_height_;
        // Lines wholly outside the box are skipped.
        if (top + line_height_ < rect_.top() || top > rect_.bottom())
            continue;
        // Paints the part of the selection inside this line. Its width is at least 2, so a
        // selected empty line or line end still shows.
        if (focused_ && buffer_.has_selection() && buffer_.selection_start() <= line.end &&
            buffer_.selection_end() > line.start) {
            const double from = x_in_line(line, std::max(buffer_.selection_start(), line.start));
            const double to = x_in_line(line, std::min(buffer_.selection_end(), line.end));
            scene.fill_rect({inner.x + from, top, std::max(to - from, 2.0), line_height_},
                            theme.text_selection);
        }
        const std::string_view shown =
            std::string_view(value).substr(line.start, line.end - line.start);
        text.draw_text_styled(scene, shown, {inner.x, top}, text_style, theme.text);
    }
    // wrap_visual_lines returns at least one line, so caret_line always indexes a line.
    const VisualLine& at = lines[caret_line];
    const double caret_x = x_in_line(at, buffer_.caret());
    const double caret_y = lines_top_ + caret_top;
    double preedit_width = 0;
    if (!preedit_.empty()) {
        preedit_width = text.measure_styled(preedit_, text_style).width;
        // The composition is painted over the line at the caret on a surface-coloured patch, with
        // an underline.
        scene.fill_rect({inner.x + caret_x, caret_y, preedit_width, line_height_}, theme.surface);
        text.draw_text_styled(scene, preedit_, {inner.x + caret_x, caret_y}, text_style,
                              theme.text);
        scene.stroke_line({inner.x + caret_x, caret_y + line_height_ - 0.5},
                          {inner.x + caret_x + preedit_width, caret_y + line_height_ - 0.5}, 1,
                          theme.text);
    }
    if (focused_) {
        const double preedit_caret =
            text.measure_styled(std::string_view(preedit_).substr(0, preedit_caret_), text_style)
                .width;
        caret_rect_ = Rect{inner.x + caret_x + preedit_caret, caret_y, caret_width, line_height_};
        const auto since = Clock::now() - last_activity_;
        const bool blinking = since < blink_duration;
        // Inside the blink window the caret shows for the first half of each period: 2.3 s since
        // activity gives 300 ms, under 500, so it is drawn; after the window it stays on.
        if (!blinking || (since % blink_period) < blink_period / 2)
            scene.fill_rect(*caret_rect_, theme.accent);
    }
    scene.pop_clip();
}

void TextInput::draw(Scene& scene, TextRenderer& text, const Theme& theme) {
    // Reset first, so caret_rect() is empty when the box is empty or unfocused.
    caret_rect_.reset();
    if (rect_.empty())
        return;
    const TextStyle text_style = style();
    const double line = text.line_height(text_style);
    // At most 8, and half the height for short boxes, which makes them fully rounded ends.
    const double radius = std::min(8.0, rect_.h / 2);

    scene.fill_round(rect_, radius, theme.surface);
    if (focused_) {
        scene.stroke_round(rect_.inset(-focus_ring_width), radius + focus_ring_width,
                           focus_ring_width, theme.accent.with_alpha(56));
        scene.stroke_round(rect_, radius, 1.5, theme.accent);
    } else {
        scene.stroke_round(rect_, radius, 1, theme.border);
    }

    if (multi_line()) {
        draw_lines(scene, text, theme, rect_.inset(side_padding, rows_padding));
        return;
    }
    const Rect inner = rect_.inset(side_padding, 0);
    const double top = rect_.h < 2 * line + 2 * top_padding ? rect_.y + (rect_.h - line) / 2
                                                            : rect_.y + top_padding;

    // Caret stops are rebuilt only when the text changed since the last frame.
    if (stops_text_ != buffer_.text() || stops_.empty()) {
        stops_text_ = buffer_.text();
        stops_ = text.caret_stops(stops_text_, text_style);
    }
    const double preedit_width = text.measure_styled(preedit_, text_style).width;
    const double caret_x =
        x_of(buffer_.caret()) +
        text.measure_styled(std::string_view(preedit_).substr(0, preedit_caret_), text_style).width;
    const double content_width = stops_.back().x + preedit_width;
    const double room = std::max(0.0, inner.w - caret_width);
    // The same two clamps as the vertical scroll. With room 200, caret x 350 and scroll 0, the
    // first clamp gives 150.
    scroll_ = std::clamp(scroll_, caret_x - room, caret_x);
    scroll_ = std::clamp(scroll_, 0.0, std::max(0.0, content_width - room));
    text_left_ = inner.x - scroll_;

    scene.push_clip(rect_.inset(side_padding - 2, 1));
    const std::string& value = buffer_.text();
    if (value.empty() && preedit_.empty()) {
        text.draw_text_styled(scene, text.elide_to_width_style(placeholder_, text_style, inner.w),
                              {inner.x, top}, text_style, theme.muted_text);
    }
    if (focused_ && buffer_.has_selection()) {
        const double from = x_of(buffer_.selection_start());
        const double to = x_of(buffer_.selection_end());
        scene.fill_rect({text_left_ + from, top, to - from, line}, theme.text_selection);
    }
    // While composing, the text is split at the caret so the preedit shows inline and the rest
    // shifts right by its width; otherwise the split is at the end and the text is drawn whole.
    const size_t split = preedit_.empty() ? value.size() : buffer_.caret();
    const double split_x = x_of(split);
    text.draw_text_styled(scene, std::string_view(value).substr(0, split), {text_left_, top},
                          text_style, theme.text);
    if (!preedit_.empty()) {
        text.draw_text_styled(scene, preedit_, {text_left_ + split_x, top}, text_style, theme.text);
        scene.stroke_line({text_left_ + split_x, top + line - 0.5},
                          {text_left_ + split_x + preedit_width, top + line - 0.5}, 1, theme.text);
    }
    text.draw_text_styled(scene, std::string_view(value).substr(split),
                          {text_left_ + split_x + preedit_width, top}, text_style, theme.text);

    if (focused_) {
        caret_rect_ = Rect{text_left_ + caret_x, top, caret_width, line};
        const auto since = Clock::now() - last_activity_;
        const bool blinking = since < blink_duration;
        if (!blinking || (since % blink_period) < blink_period / 2)
            scene.fill_rect(*caret_rect_, theme.accent);
    }
    scene.pop_clip();
}

} // namespace orvo_ui
