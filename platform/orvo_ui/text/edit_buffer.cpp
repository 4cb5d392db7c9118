/*
 * Implements single-line editing over a byte string with a caret and an anchor, plus whole-text
 * undo and redo. Caret moves take character and word boundaries from the detail helpers. Every
 * edit first calls record, which pushes a snapshot of text, caret and anchor unless the edit joins
 * the previous typing or erasing run. Moves, caret placement, undo and redo end a run, so the next
 * edit starts a new undo step.
 */
#include "orvo_ui/text/edit_buffer.hpp"

#include "orvo_ui/text/text_boundaries.hpp"

#include <algorithm>

namespace orvo_ui {
namespace {

// At most 200 undo steps are kept, and the oldest is dropped first.
constexpr size_t undo_depth = 200;

// True for UTF-8 bytes of the form 10xxxxxx, which never begin a character.
bool continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string_view EditBuffer::selected_text() const {
    return std::string_view(text_).substr(selection_start(), selection_end() - selection_start());
}

void EditBuffer::move(Motion motion, bool extend) {
    // Any caret move ends the current typing or erasing run, so the next edit gets its own undo
    // step.
    joinable_ = false;
    if (!extend && has_selection() &&
        (motion == Motion::CharacterLeft || motion == Motion::CharacterRight)) {
        caret_ = motion == Motion::CharacterLeft ? selection_start() : selection_end();
        anchor_ = caret_;
        return;
    }
    switch (motion) {
    case Motion::CharacterLeft:
        caret_ = detail::previous_character(text_, caret_);
        break;
    case Motion::CharacterRight:
        caret_ = detail::next_character(text_, caret_);
        break;
    case Motion::WordLeft:
        caret_ = detail::previous_word_start(text_, caret_);
        break;
    case Motion::WordRight:
        caret_ = detail::next_word_end(text_, caret_);
        break;
    case Motion::Start:
        caret_ = 0;
        break;
    case Motion::End:
        caret_ = text_.size();
        break;
    }
    if (!extend)
        anchor_ = caret_;
}

void EditBuffer::place_caret(size_t offset, bool extend) {
    joinable_ = false;
    caret_ = std::min(offset, text_.size());
    // Steps back over continuation bytes so that the caret sits on a character start; e.g. with a
    // two-byte character at offsets 0 and 1, offset 1 becomes 0.
    while (caret_ > 0 && caret_ < text_.size() && continuation_byte(text_[caret_]))
        --caret_;
    if (!extend)
        anchor_ = caret_;
}

void EditBuffer::select(size_t anchor, size_t caret) {
    // The anchor is placed first with extend off, then the caret with extend on, so both are
    // clamped and aligned to character starts.
    place_caret(anchor, false);
    place_caret(caret, true);
}

void EditBuffer::select_all() {
    select(0, text_.size());
}

void EditBuffer::select_word_at(size_t offset) {
    const auto [start, end] = detail::word_around(text_, offset);
    select(start, end);
}

void EditBuffer::type(std::string_view text) {
    record(EditKind::Typing);
    replace_selection(text);
}

void EditBuffer::insert(std::string_view text) {
    record(EditKind::Other);
    replace_selection(text);
}

// With a selection, the selection is erased whatever whole_word says; at offset 0 nothing happens
// and no undo step is recorded.
void EditBuffer::erase_backward(bool whole_word) {
    if (has_selection())
        erase(selection_start(), selection_end());
    else if (caret_ > 0)
        erase(whole_word ? detail::previous_word_start(text_, caret_)
                         : detail::previous_character(text_, caret_),
              caret_);
}

void EditBuffer::erase_forward(bool whole_word) {
    if (has_selection())
        erase(selection_start(), selection_end());
    else if (caret_ < text_.size())
        erase(caret_, whole_word ? detail::next_word_end(text_, caret_)
                                 : detail::next_character(text_, caret_));
}

void EditBuffer::replace_all(std::string_view text) {
    // An unchanged text records no undo step.
    if (text == text_)
        return;
    record(EditKind::Other);
    text_ = text;
    caret_ = anchor_ = text_.size();
}

bool EditBuffer::undo() {
    if (undo_.empty())
        return false;
    // The current state goes onto the redo stack before restoring, so redo can come back to it.
    redo_.push_back(snapshot());
    restore(undo_.back());
    undo_.pop_back();
    return true;
}

bool EditBuffer::redo() {
    if (redo_.empty())
        return false;
    undo_.push_back(snapshot());
    restore(redo_.back());
    redo_.pop_back();
    return true;
}

void EditBuffer::record(EditKind kind) {
    // Joins only Typing after Typing or Erasing after Erasing, with no move in between; e.g.
    // typing "a" then "b" pushes one snapshot, and a single undo removes both.
    const bool joins = joinable_ && kind == last_kind_ && kind != EditKind::Other;
    joinable_ = kind != EditKind::Other;
    last_kind_ = kind;
    if (joins)
        return;
    undo_.push_back(snapshot());
    if (undo_.size() > undo_depth)
        undo_.erase(undo_.begin());
    // Starting a new step drops the redo history.
    redo_.clear();
}

void EditBuffer::replace_selection(std::string_view replacement) {
    const size_t start = selection_start();
    text_.replace(start, selection_end() - start, replacement);
    caret_ = anchor_ = start + replacement.size();
}

void EditBuffer::erase(size_t from, size_t to) {
    // Recorded before the text changes, so the snapshot still holds the erased bytes.
    record(EditKind::Erasing);
    text_.erase(from, to - from);
    caret_ = anchor_ = from;
}

void EditBuffer::restore(const Snapshot& snapshot) {
    text_ = snapshot.text;
    caret_ = snapshot.caret;
    anchor_ = snapshot.anchor;
    // Restoring ends any run, so an edit after undo or redo starts a fresh step.
    joinable_ = false;
}

} // namespace orvo_ui
