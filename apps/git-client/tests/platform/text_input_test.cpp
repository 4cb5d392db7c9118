/*
 * Tests the text input through key, composition, pointer and accessibility events. key_from turns
 * a short word into a KeyEvent, press_keys feeds a space-separated script of such words, and
 * focused_input builds a focused single-line input that holds a start text. The pointer and row
 * fixtures lay the input out and draw it into a throwaway scene first, because placing the caret
 * by x and moving across wrapped lines rely on a drawn layout. The cases check text, caret and
 * selection, which events are left to the owner, how kinds filter text, and multi-line growth.
 */
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/widgets/text_input.hpp"
#include "orvo_ui/widgets/theme.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using orvo_ui::AccessAction;
using orvo_ui::AccessActionKind;
using orvo_ui::Key;
using orvo_ui::KeyEvent;
using orvo_ui::PointerEvent;
using orvo_ui::TextInput;
using orvo_ui::TextInputKind;

// A key written as in a manual: "ctrl+shift+left", "bs", "a" (a character key), "type:some text"
// (a key that types the text).
KeyEvent key_from(std::string_view word) {
    // A default KeyEvent has key Other; that value later marks that no named key matched.
    KeyEvent key;
    // A "type:" word carries the text to insert as is, with no key name or modifiers parsed.
    if (word.starts_with("type:")) {
        key.key = Key::Character;
        key.text = word.substr(5);
        return key;
    }
    // Each leading "mod+" piece is stripped in turn. Unknown modifier names are ignored, so
    // "ctrl+shift+left" sets both flags and leaves "left".
    for (size_t plus = word.find('+'); plus != std::string_view::npos; plus = word.find('+')) {
        const std::string_view modifier = word.substr(0, plus);
        key.modifiers.control |= modifier == "ctrl";
        key.modifiers.shift |= modifier == "shift";
        word.remove_prefix(plus + 1);
    }
    const std::pair<std::string_view, Key> named[] = {
        {"left", Key::Left},    {"right", Key::Right}, {"home", Key::Home},   {"end", Key::End},
        {"bs", Key::Backspace}, {"del", Key::Delete},  {"enter", Key::Enter}, {"esc", Key::Escape},
        {"up", Key::Up},        {"down", Key::Down},
    };
    // The names are distinct, so at most one of them matches.
    for (const auto& [name, value] : named)
        if (word == name)
            key.key = value;
    // Any other word becomes a character key named by its first byte. With ctrl held no text is
    // attached, so "ctrl+a" acts as a shortcut instead of typing "a".
    if (key.key == Key::Other) {
        key.key = Key::Character;
        key.character = static_cast<char32_t>(word.front());
        if (!key.modifiers.control)
            key.text = std::string(word);
    }
    return key;
}

// The text is set before focusing. The cases show that set_text leaves the caret at the end: "abc"
// followed by del changes nothing.
TextInput focused_input(std::string_view text, TextInputKind kind = TextInputKind::Text) {
    TextInput input = TextInput::local().with_id("test").with_kind(kind);
    input.set_text(text);
    input.set_focused(true);
    return input;
}

// The script is split on single spaces, so a "type:" word here cannot type a space; the kinds test
// sends that word directly instead.
void press_keys(TextInput& input, std::string_view keys) {
    std::istringstream words{std::string(keys)};
    for (std::string word; std::getline(words, word, ' ');)
        input.handle_event(key_from(word));
}

// Each case gives a start text, a key script, and the expected text, caret and selection bounds as
// byte offsets. For example, "café" with bs gives "caf" with the caret at 3, removing the two-byte
// é whole. "a😀b" with left left stops at 1, stepping over the four-byte emoji in one move.
TEST(TextInput, EditsLikeAPlatformTextField) {
    const struct {
        const char* start;
        const char* keys;
        const char* text;
        size_t caret;
        size_t selection_start;
        size_t selection_end;
    } cases[] = {
        {"", "type:abc", "abc", 3, 3, 3},
        {"abc", "left left type:X", "aXbc", 2, 2, 2},
        {"hello", "shift+left shift+left", "hello", 3, 3, 5},
        {"hello", "shift+home type:J", "J", 1, 1, 1},
        {"hello", "home shift+end", "hello", 5, 0, 5},
        {"hello", "ctrl+a left", "hello", 0, 0, 0},
        {"hello", "ctrl+a right", "hello", 5, 5, 5},
        {"one two three", "ctrl+left", "one two three", 8, 8, 8},
        {"one two three", "ctrl+left ctrl+left", "one two three", 4, 4, 4},
        {"one two", "home ctrl+right", "one two", 3, 3, 3},
        {"one two", "home ctrl+right ctrl+right", "one two", 7, 7, 7},
        {"one, two", "ctrl+shift+left", "one, two", 5, 5, 8},
        {"one two", "ctrl+bs", "one ", 4, 4, 4},
        {"one two", "home ctrl+del", " two", 0, 0, 0},
        {"café", "bs", "caf", 3, 3, 3},
        {"e\xcc\x81", "bs", "", 0, 0, 0}, // e with a combining accent is one character
        {"a😀b", "left left", "a😀b", 1, 1, 1},
        {"abc", "del", "abc", 3, 3, 3},
        {"abc", "home del", "bc", 0, 0, 0},
        {"", "type:abc ctrl+z", "", 0, 0, 0},
        {"", "type:abc ctrl+z ctrl+shift+z", "abc", 3, 3, 3},
        {"", "type:abc ctrl+z ctrl+y", "abc", 3, 3, 3},
        {"", "type:ab left type:c ctrl+z", "ab", 1, 1, 1},
        {"", "type:ab bs bs ctrl+z", "ab", 2, 2, 2},
        {"hello world", "ctrl+a ctrl+x", "", 0, 0, 0},
        {"hello world", "ctrl+a ctrl+x ctrl+v ctrl+v", "hello worldhello world", 22, 22, 22},
        {"copy", "ctrl+a ctrl+c end ctrl+v", "copycopy", 8, 8, 8},
    };
    // Each case builds a fresh input, so no undo history or selection carries over from the case
    // before.
    for (const auto& c : cases) {
        TextInput input = focused_input(c.start);
        press_keys(input, c.keys);
        const std::string label = std::string(c.start) + " | " + c.keys;
        EXPECT_EQ(input.text(), c.text) << label;
        EXPECT_EQ(input.caret(), c.caret) << label;
        EXPECT_EQ(input.selection_start(), c.selection_start) << label;
        EXPECT_EQ(input.selection_end(), c.selection_end) << label;
    }
}

// Enter and Escape must come back untaken so the owner can submit or close. An arrow key is taken.
TEST(TextInput, LeavesSubmitAndFocusKeysToItsOwner) {
    TextInput input = focused_input("abc");
    for (const char* word : {"enter", "esc"})
        EXPECT_FALSE(input.handle_event(key_from(word))) << word;
    EXPECT_TRUE(input.handle_event(key_from("left")));

    // A key release must neither insert its text nor be reported as taken.
    KeyEvent release = key_from("type:x");
    release.pressed = false;
    EXPECT_FALSE(input.handle_event(release));

    // Once unfocused, the input takes no typing and its text stays "abc".
    input.set_focused(false);
    EXPECT_FALSE(input.handle_event(key_from("type:x")));
    EXPECT_EQ(input.text(), "abc");
}

// The Identifier kind drops the typed space, which joins "new" and "branch". The Path kind turns
// the trailing line feed into a space.
TEST(TextInput, KindsCleanWhatIsTyped) {
    TextInput branch = focused_input("", TextInputKind::Identifier);
    for (const char* word : {"type:new", "type: ", "type:branch"})
        branch.handle_event(key_from(word));
    EXPECT_EQ(branch.text(), "newbranch");

    TextInput path = focused_input("", TextInputKind::Path);
    path.set_text("/home/me/My Projects\n");
    EXPECT_EQ(path.text(), "/home/me/My Projects ");
}

// Losing focus must collapse the selection, clear the composition and leave no redraw pending,
// while the text itself is kept.
TEST(TextInput, LosingFocusDropsSelectionAndComposition) {
    TextInput input = focused_input("hello");
    press_keys(input, "ctrl+a");
    input.handle_event(orvo_ui::CompositionEvent{"ni", 2});
    EXPECT_EQ(input.composition(), "ni");
    EXPECT_TRUE(input.needs_redraw());
    input.set_focused(false);
    EXPECT_EQ(input.selection_start(), input.selection_end());
    EXPECT_EQ(input.composition(), "");
    EXPECT_FALSE(input.needs_redraw());
    EXPECT_EQ(input.text(), "hello");
}

// The composition "ni" is shown but is not part of text(). The committed "你" goes in at caret 1,
// giving "a你b", and the caret moves to 4 because the character takes three bytes (1 + 3).
TEST(TextInput, CompositionIsShownUntilCommitted) {
    TextInput input = focused_input("ab");
    press_keys(input, "left");
    input.handle_event(orvo_ui::CompositionEvent{"ni", 2});
    EXPECT_EQ(input.text(), "ab");
    input.handle_event(orvo_ui::TextEvent{"你"});
    EXPECT_EQ(input.text(), "a你b");
    EXPECT_EQ(input.caret(), 4u);
    EXPECT_EQ(input.composition(), "");
}

// The box sits at x 20, 300 wide, and at y 10, 32 high; every pointer event is sent at y 26,
// inside it. SetUp draws once so the input knows where its characters lie.
class TextInputPointer : public ::testing::Test {
  protected:
    void SetUp() override {
        input.set_text("one two three");
        input.apply_layout_external({20, 10, 300, 32});
        redraw();
    }
    void redraw() {
        orvo_ui::Scene scene;
        input.draw(scene, text, orvo_ui::Theme::light());
    }
    // Only Move events carry no button. A held primary button marks a drag.
    bool pointer(PointerEvent::Kind kind, double x, int clicks = 1, bool held = false) {
        PointerEvent event;
        event.kind = kind;
        event.position = {x, 26};
        event.button = kind == PointerEvent::Kind::Move ? orvo_ui::PointerButton::None
                                                        : orvo_ui::PointerButton::Primary;
        event.click_count = clicks;
        event.primary_held = held;
        return input.handle_event(event);
    }
    // x of a byte offset of the text, as drawn (the text starts 10 pixels inside the box).
    double x_of(std::string_view prefix) { return 30 + text.measure(prefix, 13).width; }

    orvo_ui::TextRenderer text;
    TextInput input = TextInput::local();
};

// A press one pixel right of the "one t" boundary puts the caret at 5. A held move to "one two
// thr" extends the selection to 11. Moving far past the box clamps it to the text's 13 bytes.
// After release, a move with nothing held is not taken and leaves the selection alone.
TEST_F(TextInputPointer, PressPlacesTheCaretAndDragSelects) {
    EXPECT_TRUE(pointer(PointerEvent::Kind::Press, x_of("one t") + 1));
    EXPECT_EQ(input.caret(), 5u);
    EXPECT_TRUE(pointer(PointerEvent::Kind::Move, x_of("one two thr"), 1, true));
    EXPECT_EQ(input.selection_start(), 5u);
    EXPECT_EQ(input.selection_end(), 11u);
    // Dragging past the box keeps selecting up to the end.
    EXPECT_TRUE(pointer(PointerEvent::Kind::Move, 900, 1, true));
    EXPECT_EQ(input.selection_end(), 13u);
    EXPECT_TRUE(pointer(PointerEvent::Kind::Release, 900));
    EXPECT_FALSE(pointer(PointerEvent::Kind::Move, 40));
    EXPECT_EQ(input.selection_end(), 13u);
}

// A click count of 2 selects the word under the pointer, "two" at 4..7. A count of 3 selects all
// 13 bytes.
TEST_F(TextInputPointer, MultiplePressesSelectWordThenAll) {
    pointer(PointerEvent::Kind::Press, x_of("one tw"), 2);
    EXPECT_EQ(input.selection_start(), 4u);
    EXPECT_EQ(input.selection_end(), 7u);
    pointer(PointerEvent::Kind::Press, x_of("one tw"), 3);
    EXPECT_EQ(input.selection_start(), 0u);
    EXPECT_EQ(input.selection_end(), 13u);
}

// An x of 5 is left of the box, which starts at 20. An empty layout takes no press at all.
TEST_F(TextInputPointer, PressesOutsideAreNotTaken) {
    EXPECT_FALSE(pointer(PointerEvent::Kind::Press, 5));
    input.apply_layout_external({});
    EXPECT_FALSE(pointer(PointerEvent::Kind::Press, 40));
}

// An input of several lines, drawn once so that it knows where its lines wrap.
class TextInputRows : public ::testing::Test {
  protected:
    // The box is 220 wide, so the long lines in these tests wrap. Focusing lets the keys be taken.
    void SetUp() override {
        input.apply_layout_external({0, 0, 220, 200});
        input.set_focused(true);
    }
    void redraw() {
        orvo_ui::Scene scene;
        input.draw(scene, text, orvo_ui::Theme::light());
    }
    // The input is redrawn before the first key and after every key, so the wrap layout that up,
    // down and end use is always current.
    void keys(std::string_view words) {
        redraw();
        std::istringstream stream{std::string(words)};
        for (std::string word; std::getline(stream, word, ' ');) {
            input.handle_event(key_from(word));
            redraw();
        }
    }

    orvo_ui::TextRenderer text;
    TextInput input = TextInput::local().with_text_size(13).with_rows(4);
};

// After typing, the caret is at 12, column 6 of "second". Up moves to "first", which has only 5
// bytes, so the caret clamps to 5.
TEST_F(TextInputRows, EnterTypesALineBreakAndArrowsMoveBetweenLines) {
    input.set_text("first");
    keys("enter type:second");
    EXPECT_EQ(input.text(), "first\nsecond");
    keys("up");
    EXPECT_EQ(input.caret(), 5u) << "the caret keeps its place across the line, clamped";
    keys("home");
    EXPECT_EQ(input.caret(), 0u);
    keys("down end");
    EXPECT_EQ(input.caret(), 12u);
    // At the first or last line the arrows are the owner's, as in an input of one line.
    EXPECT_FALSE(input.handle_event(key_from("down")));
    keys("ctrl+home");
    EXPECT_FALSE(input.handle_event(key_from("up")));
    // Ctrl+Enter is the owner's: it commits.
    EXPECT_FALSE(input.handle_event(key_from("ctrl+enter")));
    EXPECT_EQ(input.text(), "first\nsecond");
}

// Both "\r\n" and a lone "\r" become "\n", and the tab becomes a space. Four lines must be more
// than 2.5 times the one-line height. Eight lines ask for the same height as four, since the rows
// stop at four and the rest scrolls.
TEST_F(TextInputRows, KeepsLineBreaksAndGrowsToItsMostRows) {
    input.set_text("a\r\nb\rc\n\td");
    EXPECT_EQ(input.text(), "a\nb\nc\n d") << "every line break is one line feed";
    const double one = [&] {
        TextInput single = TextInput::local().with_text_size(13).with_rows(4);
        return single.wanted_height(text, 220);
    }();
    EXPECT_GT(input.wanted_height(text, 220), one * 2.5);
    input.set_text("1\n2\n3\n4\n5\n6\n7\n8");
    const double most = input.wanted_height(text, 220);
    input.set_text("1\n2\n3\n4");
    EXPECT_DOUBLE_EQ(input.wanted_height(text, 220), most) << "beyond four lines it scrolls";

    // A long line wraps at the width, so it grows the input as lines do.
    input.set_text(std::string(60, 'w') + " end");
    // Sixty w's and " end" wrap at a width of 220 and so add height. At a width of 2000 they fit
    // on one line.
    EXPECT_GT(input.wanted_height(text, 220), one);
    EXPECT_DOUBLE_EQ(input.wanted_height(text, 2000), one);
}

// The text is one long logical line that wraps at 220. Down from the start must land on the second
// visual line, not at the end. End stops at that visual line's end, and ctrl+end reaches the last
// byte.
TEST_F(TextInputRows, CaretFollowsWrappedLines) {
    const std::string words = "alpha beta gamma delta epsilon zeta eta theta iota kappa";
    input.set_text(words);
    keys("ctrl+home down");
    EXPECT_GT(input.caret(), 0u) << "Down goes to the next visual line of a wrapped line";
    EXPECT_LT(input.caret(), words.size());
    const size_t second_line = input.caret();
    keys("end");
    EXPECT_GT(input.caret(), second_line);
    EXPECT_LT(input.caret(), words.size()) << "End goes to the end of the visual line";
    keys("ctrl+end");
    EXPECT_EQ(input.caret(), words.size());
}

// A single-line input turns the line feed into a space and does not report itself as multi-line.
TEST(TextInput, OneLineInputsStillFlattenLineBreaks) {
    TextInput input = focused_input("");
    input.set_text("one\ntwo");
    EXPECT_EQ(input.text(), "one two");
    EXPECT_FALSE(input.multi_line());
}

// set_value flattens the line break and does not focus the input. set_selection(4, 7) covers
// "the", which replace_selection turns into "a". Focus and Default actions are not taken. The node
// must mirror the id, the label, the current value, the placeholder as its description, the
// laid-out rect and the focus flag.
TEST(TextInput, DescribesItselfAndTakesTextActions) {
    TextInput input = TextInput::local()
                          .with_id("git.commit-message")
                          .with_label("Commit message")
                          .with_placeholder("Summary of changes…")
                          .with_text_size(13);
    input.apply_layout_external({0, 0, 200, 40});

    EXPECT_TRUE(input.perform_action(AccessAction::set_value("Fix\nthe build")));
    EXPECT_EQ(input.text(), "Fix the build");
    EXPECT_FALSE(input.focused()) << "setting a value does not focus";
    EXPECT_TRUE(input.perform_action(AccessAction::set_selection(4, 7)));
    EXPECT_TRUE(input.perform_action(AccessAction::replace_selection("a")));
    EXPECT_EQ(input.text(), "Fix a build");
    EXPECT_FALSE(input.perform_action(AccessAction::of(AccessActionKind::Focus)));
    EXPECT_FALSE(input.perform_action(AccessAction::of(AccessActionKind::Default)));

    const orvo_ui::AccessNode node = input.accessibility();
    EXPECT_EQ(node.id, "git.commit-message");
    EXPECT_EQ(node.label, "Commit message");
    EXPECT_EQ(node.role, orvo_ui::AccessRole::TextInput);
    EXPECT_EQ(node.value, "Fix a build");
    EXPECT_EQ(node.description, "Summary of changes…");
    EXPECT_EQ(node.rect, (orvo_ui::Rect{0, 0, 200, 40}));
    EXPECT_FALSE(node.focused);
}

} // namespace
