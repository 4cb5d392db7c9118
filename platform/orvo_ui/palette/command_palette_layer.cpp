/*
 * Wraps an application: calls pass straight through to it, and while the session is open the layer
 * draws the palette over the application's frame and takes all input. Events go from handle_event
 * through handle_palette_event to one handler per kind, which moves session_ between steps. Each
 * entry point notes the step beforehand and then calls after_step, so the close notice, the value
 * input and input focus follow the change. draw rebuilds layout_ every frame from the session and
 * text metrics, and pointer hit tests read that layout.
 */
#include "orvo_ui/palette/command_palette_layer.hpp"

#include "orvo_ui/application/action_host.hpp"
#include "orvo_ui/palette/palette_paint.hpp"
#include "orvo_ui/text/text_renderer.hpp"

#include <algorithm>
#include <cmath>

namespace orvo_ui {
namespace {

// Caps on the notice lines and progress lines drawn; longer content is cut off.
constexpr size_t max_notice_lines = 4;
constexpr size_t max_progress_lines = 6;

} // namespace

bool opens_palette(const KeyEvent& key) {
    const Modifiers& held = key.modifiers;
    if (!key.pressed || key.key != Key::Character || !held.control || held.alt || held.meta)
        return false;
    // character is already lower case, so Ctrl+Shift+P arrives as 'p' with shift held;
    // Ctrl+Shift+K does not open.
    return (key.character == U'p' && held.shift) || (key.character == U'k' && !held.shift);
}

CommandPaletteLayer::CommandPaletteLayer(Application& inner)
    : inner_(inner), filter_(TextInput::local()
                                 .with_id(std::string(palette_filter_id))
                                 .with_label("Filter actions")
                                 .with_placeholder("Type to filter actions")
                                 .with_text_size(14)),
      value_(TextInput::local().with_id(std::string(palette_value_id)).with_text_size(14)) {}

void CommandPaletteLayer::update(PersistedDocument& document) {
    // Kept so that a palette opened by a key between frames can still read the document.
    document_ = &document;
    inner_.update(document);
    const PaletteStep before = session_.step();
    // Polling can move the session on, for instance by finishing a run and closing, and after_step
    // reports that change.
    session_.poll();
    after_step(before);
}

void CommandPaletteLayer::layout(const Rect& bounds) {
    bounds_ = bounds;
    inner_.layout(bounds);
}

void CommandPaletteLayer::draw(Scene& scene, TextRenderer& text, const Theme& theme) {
    inner_.draw(scene, text, theme);
    if (!is_open())
        return;
    const double text_width = palette_panel_width(bounds_.w) - 2 * palette_padding;
    notice_lines_.clear();
    if (session_.notice()) {
        notice_lines_ = text.wrap(*session_.notice(), palette_notice_style, text_width);
        // Wrapped to the panel's inner width, then cut to at most max_notice_lines.
        notice_lines_.resize(std::min(notice_lines_.size(), max_notice_lines));
    }
    PaletteContent content;
    content.step = session_.step();
    content.rows = session_.list().size();
    content.notice_lines = notice_lines_.size();
    content.progress_lines = std::min(session_.progress().size(), max_progress_lines);
    if (const PaletteEntry* chosen = session_.chosen()) {
        const TextStyle button_style = TextStyle::weighted(13, 1);
        // Button width is the label's measured width plus 32; the confirm button gets at most half
        // the text width, 250 when the text width is 500.
        content.cancel_width = text.measure_styled(palette_cancel_label, button_style).width + 32;
        content.confirm_width = std::min(
            text_width / 2, text.measure_styled(chosen->action.label, button_style).width + 32);
    }
    layout_ = palette_layout(bounds_, content);
    drawn_since_open_ = true;
    // The list learns how many rows fit, which PageUp, PageDown and scrolling go by.
    session_.list().set_page_rows(layout_.page_rows);
    TextInput* input = active_input();
    // Only the active input gets a rectangle; the other gets an empty one.
    filter_.apply_layout_external(input == &filter_ ? layout_.input : Rect{});
    value_.apply_layout_external(input == &value_ ? layout_.input : Rect{});
    paint_palette(scene, text, theme, bounds_, {session_, layout_, input, notice_lines_});
}

bool CommandPaletteLayer::handle_event(const InputEvent& event) {
    if (is_open()) {
        handle_palette_event(event);
        // While open, every event is consumed, even one the palette ignores.
        return true;
    }
    if (swallows_closing_key(event))
        return true;
    // If the key opens the palette but open() fails, as with no action host, the key still reaches
    // the application.
    if (const auto* key = std::get_if<KeyEvent>(&event); key && opens_palette(*key) && open())
        return true;
    return inner_.handle_event(event);
}

bool CommandPaletteLayer::swallows_closing_key(const InputEvent& event) {
    const auto* key = std::get_if<KeyEvent>(&event);
    if (!closing_key_ || !key || key->key != closing_key_->key ||
        key->character != closing_key_->character)
        return false;
    // Auto-repeat comes as repeated presses, and on some systems as repeated releases too.
    if (key->repeat)
        return true;
    // The real release ends it; a fresh press means the release went elsewhere, and the key is
    // the application's again.
    closing_key_.reset();
    // A release ends the swallowing and is consumed; a fresh press clears it and returns false, so
    // that press is handled as usual.
    return !key->pressed;
}

bool CommandPaletteLayer::needs_another_frame() const {
    if (inner_.needs_another_frame())
        return true;
    if (session_.has_pending())
        return true;
    const TextInput* input = active_input();
    return input && input->needs_redraw();
}

std::optional<TypedAction> CommandPaletteLayer::take_outgoing_action() {
    return inner_.take_outgoing_action();
}

std::optional<Rect> CommandPaletteLayer::text_input_caret() const {
    if (!is_open())
        return inner_.text_input_caret();
    const TextInput* input = active_input();
    // Confirm and Running steps show no input and so have no caret.
    return input ? input->caret_rect() : std::nullopt;
}

bool CommandPaletteLayer::open() {
    ActionHost* host = inner_.action_host();
    if (!host)
        return false;
    // Falls back to an empty document when no update has come yet.
    session_.open(*host, document_ ? *document_ : no_document_);
    filter_.set_text("");
    // Clears leftover wheel fractions and old layout state from the previous opening.
    wheel_rows_ = 0;
    drawn_since_open_ = false;
    closing_key_.reset();
    inner_.palette_opened();
    // Passing Closed as the earlier step gives the filter focus without reporting a close.
    after_step(PaletteStep::Closed);
    return true;
}

void CommandPaletteLayer::handle_palette_event(const InputEvent& event) {
    const PaletteStep before = session_.step();
    if (const auto* key = std::get_if<KeyEvent>(&event)) {
        handle_key(*key);
        // Remembers the key that closed the palette, so its repeats and release never reach the
        // application.
        if (!is_open() && key->pressed)
            closing_key_ = *key;
    } else if (const auto* pointer = std::get_if<PointerEvent>(&event))
        handle_pointer(*pointer);
    else if (const auto* wheel = std::get_if<WheelEvent>(&event))
        handle_wheel(*wheel);
    else
        forward_to_input(event);
    after_step(before);
}

void CommandPaletteLayer::handle_key(const KeyEvent& key) {
    // Releases are ignored, and so is the opening shortcut while the palette is already open.
    if (!key.pressed || opens_palette(key))
        return;
    // A held Enter would otherwise run on through the next steps, confirmations included.
    if (key.repeat && (key.key == Key::Enter || key.key == Key::Escape))
        return;
    if (key.key == Key::Escape) {
        // Back moves one step; from the list it closes the palette.
        session_.back();
        return;
    }
    switch (session_.step()) {
    case PaletteStep::List:
        handle_list_key(key);
        return;
    case PaletteStep::Value:
        if (key.key == Key::Enter)
            session_.submit_value(value_.text());
        else
            forward_to_input(key);
        return;
    case PaletteStep::Confirm:
        if (key.key == Key::Enter)
            session_.confirm();
        return;
    case PaletteStep::Running:
    case PaletteStep::Closed:
        return;
    }
}

void CommandPaletteLayer::handle_list_key(const KeyEvent& key) {
    PaletteList& list = session_.list();
    const auto page = static_cast<std::ptrdiff_t>(list.page_rows());
    switch (key.key) {
    case Key::Up:
        list.move_selection(-1);
        return;
    case Key::Down:
        list.move_selection(1);
        return;
    case Key::PageUp:
        list.move_selection(-page);
        return;
    case Key::PageDown:
        list.move_selection(page);
        return;
    case Key::Enter:
        // Enter with no selected row, as in an empty list, does nothing.
        if (const auto selected = list.selected())
            session_.choose(*selected);
        return;
    default:
        forward_to_input(key);
        return;
    }
}

void CommandPaletteLayer::handle_pointer(const PointerEvent& pointer) {
    if (!drawn_since_open_)
        return;
    const bool press = pointer.kind == PointerEvent::Kind::Press;
    // A press of any button outside the panel closes the palette.
    if (press && !layout_.panel.contains(pointer.position)) {
        session_.close();
        return;
    }
    if (press && pointer.button == PointerButton::Primary) {
        const PaletteStep step = session_.step();
        if (step == PaletteStep::List && layout_.list.contains(pointer.position)) {
            // The row under the pointer is its distance from the list top divided by the row
            // height, truncated, counted from the first shown row.
            const auto offset =
                static_cast<size_t>((pointer.position.y - layout_.list.y) / palette_row_height);
            session_.choose(session_.list().first_row() + offset);
            return;
        }
        if (step == PaletteStep::Confirm && layout_.confirm.contains(pointer.position)) {
            session_.confirm();
            return;
        }
        if (step == PaletteStep::Confirm && layout_.cancel.contains(pointer.position)) {
            session_.back();
            return;
        }
    }
    // Anything not handled above, such as clicks meant to move the caret, goes to the step's
    // input.
    forward_to_input(pointer);
}

void CommandPaletteLayer::handle_wheel(const WheelEvent& wheel) {
    if (session_.step() != PaletteStep::List)
        return;
    // Pixel deltas of touchpads add up until they make a whole row.
    wheel_rows_ += wheel.unit == WheelEvent::Unit::Lines ? wheel.dy : wheel.dy / palette_row_height;
    const double whole = std::trunc(wheel_rows_);
    wheel_rows_ -= whole;
    // Negated because positive dy means scrolling toward the top, which lowers the first row.
    session_.list().scroll_by(-static_cast<std::ptrdiff_t>(whole));
}

void CommandPaletteLayer::forward_to_input(const InputEvent& event) {
    TextInput* input = active_input();
    if (!input)
        return;
    input->handle_event(event);
    follow_filter();
}

void CommandPaletteLayer::follow_filter() {
    // The query is only reset when the text actually differs from it.
    if (session_.step() == PaletteStep::List && filter_.text() != session_.list().query())
        session_.list().set_query(filter_.text());
}

void CommandPaletteLayer::after_step(PaletteStep before) {
    const PaletteStep step = session_.step();
    // Reported once, on the change into Closed, as run or cancelled depending on whether the
    // session ran an action.
    if (before != PaletteStep::Closed && step == PaletteStep::Closed)
        inner_.palette_closed(session_.ran() ? PaletteClose::Ran : PaletteClose::Cancelled);
    if (step == PaletteStep::Value && before == PaletteStep::List) {
        // A fresh value input each time a value step starts: empty text, labelled from the chosen
        // action's first parameter.
        const auto& parameters = session_.chosen()->action.parameters;
        value_ = TextInput::local()
                     .with_id(std::string(palette_value_id))
                     .with_label(parameters.front().label)
                     .with_placeholder(parameters.front().placeholder)
                     .with_text_size(14);
    }
    // Exactly the step's input holds focus; in Confirm and Running neither does.
    filter_.set_focused(step == PaletteStep::List);
    value_.set_focused(step == PaletteStep::Value);
}

TextInput* CommandPaletteLayer::active_input() {
    // Uses the const overload so the step-to-input mapping is written once.
    return const_cast<TextInput*>(std::as_const(*this).active_input());
}

const TextInput* CommandPaletteLayer::active_input() const {
    switch (session_.step()) {
    case PaletteStep::List:
        return &filter_;
    case PaletteStep::Value:
        return &value_;
    case PaletteStep::Confirm:
    case PaletteStep::Running:
    case PaletteStep::Closed:
        return nullptr;
    }
    // Reached only if the step holds a value the switch does not name.
    return nullptr;
}

} // namespace orvo_ui
