// Token spans of the diff's code lines, highlighted only when they come into view and kept per
// file. Old lines (context and deletions) and new lines (context and additions) run through two
// highlighter states, so a comment opened by a deleted line does not colour the added lines.
//
// Lines are highlighted in blocks. A block continues from the state its predecessor left behind
// when that one is done; otherwise (after a jump into the middle of a long diff) it starts from a
// fresh state, which is exact for ordinary code and costs only the lines in view.
#pragma once

#include "orvo_ui/text/syntax_highlighter.hpp"
#include "repo/model.hpp"
#include "ui/diff/diff_rows.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace git_client::ui {

class SyntaxCache {
  public:
    // Diff lines per block.
    static constexpr size_t block_lines = 32;
    // Files kept; the least recently shown one is dropped first.
    static constexpr size_t files_kept = 8;

    struct Block {
        std::vector<std::vector<orvo_ui::TokenSpan>> spans; // one entry per line once done
        std::optional<orvo_ui::SyntaxState> old_end;        // set when the block is done
        std::optional<orvo_ui::SyntaxState> new_end;
    };

    // The highlighted lines of one file; valid until the cache is used again.
    class Lines {
      public:
        // Nothing for a line that has not been prepared or carries no code.
        [[nodiscard]] const std::vector<orvo_ui::TokenSpan>* spans(size_t line) const;

      private:
        friend class SyntaxCache;
        const FileDiff* diff_ = nullptr;
        const std::vector<Block>* blocks_ = nullptr;
    };

    // Highlights what is still missing among lines [first, last) of the diff.
    [[nodiscard]] Lines prepare(const FileDiff& diff, size_t first, size_t last);

    // Diff lines highlighted since construction (a context line counts once, although it runs
    // through both states).
    [[nodiscard]] uint64_t highlighted_lines() const { return highlighted_; }

  private:
    struct File {
        DiffFingerprint id;
        orvo_ui::SyntaxHighlighter highlighter;
        std::vector<Block> blocks;
        uint64_t last_used = 0;
    };

    File& file_for(const FileDiff& diff);
    void highlight_block(File& file, const FileDiff& diff, size_t block);

    std::vector<File> files_;
    uint64_t clock_ = 0;
    uint64_t highlighted_ = 0;
};

} // namespace git_client::ui
