// The editing core of a single-line text input: text, caret, selection and undo history, with
// caret moves by character and by word. No drawing and no events here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvo_ui {

class EditBuffer {
  public:
    enum class Motion : uint8_t { CharacterLeft, CharacterRight, WordLeft, WordRight, Start, End };

    EditBuffer() = default;

    [[nodiscard]] const std::string& text() const { return text_; }
    // Byte offsets into the text; the selection runs between anchor and caret.
    [[nodiscard]] size_t caret() const { return caret_; }
    [[nodiscard]] size_t anchor() const { return anchor_; }
    [[nodiscard]] bool has_selection() const { return caret_ != anchor_; }
    [[nodiscard]] size_t selection_start() const { return caret_ < anchor_ ? caret_ : anchor_; }
    [[nodiscard]] size_t selection_end() const { return caret_ < anchor_ ? anchor_ : caret_; }
    [[nodiscard]] std::string_view selected_text() const;

    // Without extend, a move collapses the selection; a character move from a selection lands
    // on the selection's edge in that direction.
    void move(Motion motion, bool extend);
    // Offsets are clamped to the text and moved back to a character start.
    void place_caret(size_t offset, bool extend);
    void select(size_t anchor, size_t caret);
    void select_all();
    void select_word_at(size_t offset);
    void collapse_selection() { anchor_ = caret_; }

    // Edits replace the selection when there is one. Text passed in must already be valid
    // single-line UTF-8. Consecutive typing (or erasing) forms one undo step.
    void type(std::string_view text);
    void insert(std::string_view text);
    void erase_backward(bool whole_word);
    void erase_forward(bool whole_word);
    // Replaces the whole text and puts the caret at its end.
    void replace_all(std::string_view text);

    // Answer false when there is nothing to undo or redo.
    bool undo();
    bool redo();

  private:
    enum class EditKind : uint8_t { Typing, Erasing, Other };
    struct Snapshot {
        std::string text;
        size_t caret;
        size_t anchor;
    };

    void record(EditKind kind);
    void replace_selection(std::string_view replacement);
    void erase(size_t from, size_t to);
    void restore(const Snapshot& snapshot);
    [[nodiscard]] Snapshot snapshot() const { return {text_, caret_, anchor_}; }

    std::string text_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
    std::vector<Snapshot> undo_;
    std::vector<Snapshot> redo_;
    // Kind of the last edit while it may still be joined by the next one.
    bool joinable_ = false;
    EditKind last_kind_ = EditKind::Other;
};

} // namespace orvo_ui
