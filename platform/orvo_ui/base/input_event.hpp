// Input events as the window delivers them to the application: positions and distances in
// logical pixels, texts in UTF-8.
#pragma once

#include "orvo_ui/base/geometry.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace orvo_ui {

struct Modifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool meta = false;

    // Control, Alt or Meta: the key is a shortcut rather than typing.
    [[nodiscard]] bool command() const { return control || alt || meta; }
    bool operator==(const Modifiers&) const = default;
};

enum class PointerButton : uint8_t { None, Primary, Secondary, Middle };

struct PointerEvent {
    enum class Kind : uint8_t { Press, Release, Move };
    Kind kind = Kind::Move;
    Point position;
    // The button pressed or released; None for moves.
    PointerButton button = PointerButton::None;
    // Primary button held during a move (dragging).
    bool primary_held = false;
    // 1 for a single press, 2 for a double press, 3 for a triple press (then 1 again).
    int click_count = 1;
    // This press follows the previous press of the same button within the double-click interval
    // and distance, however many came before it: a press that is part of a double-click rather
    // than a deliberate one of its own. False for presses synthesised for other reasons.
    bool quick_repeat = false;
    Modifiers modifiers;
};

// Positive dy scrolls towards the top of the content (the wheel turned away from the user).
struct WheelEvent {
    enum class Unit : uint8_t {
        Pixels, // precise devices (touchpads): logical pixels
        Lines,  // notched wheels: lines, one notch being one line
    };
    Point position;
    double dx = 0;
    double dy = 0;
    Unit unit = Unit::Lines;
    Modifiers modifiers;
};

enum class Key : uint8_t {
    Other,     // a key that none of the names below covers
    Character, // a key that stands for a character: see KeyEvent::character
    Enter,
    Escape,
    Tab,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
};

struct KeyEvent {
    Key key = Key::Other;
    // For Key::Character: the key's character in lower case, whatever the modifiers ('a' for
    // Ctrl+Shift+A, '1' for the key 1), so shortcuts need not look at the text.
    char32_t character = 0;
    // What the key types (empty for most shortcuts and named keys).
    std::string text;
    Modifiers modifiers;
    bool pressed = true;
    bool repeat = false;
};

// Text committed by an input method (or pasted by one).
struct TextEvent {
    std::string text;
};

// The input method's uncommitted text, shown at the caret until it is committed or cleared; an
// empty preedit ends the composition.
struct CompositionEvent {
    std::string preedit;
    // Byte offset of the composition caret inside the preedit.
    size_t caret = 0;
};

using InputEvent = std::variant<PointerEvent, WheelEvent, KeyEvent, TextEvent, CompositionEvent>;

} // namespace orvo_ui
