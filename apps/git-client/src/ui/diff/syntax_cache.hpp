// Token spans of the diff's code lines, highlighted only when they come into view and kept per
// file. Old lines (context and deletions) and new lines (context and additions) run through two
// highlighter states, so a comment opened by a deleted line does not colour the added lines.
//
// Every hunk starts from a fresh state: the lines between hunks are unknown, so a comment left
// open at the end of one hunk must not colour the next. A line's colours depend only on the lines
// above it in its hunk, never on how the view got there: a jump into the middle of a hunk first
// highlights the blocks from the hunk's start and keeps them, so scrolling back costs nothing.
// A jump deep into one long hunk (a new file of 100 000 lines) would take a second that way, so
// each frame highlights a bounded number of lines: the lines in view stay plain until the work
// above them is done a few frames later, and are never drawn in colours they will not keep.
#pragma once

#include "orvo_ui/text/syntax_highlighter.hpp"
#include "repo/model.hpp"
#include "ui/diff/diff_rows.hpp"
#include "ui/diff/per_file_cache.hpp"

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
    // Lines one call of `prepare` highlights at most: a few milliseconds of a frame.
    static constexpr size_t lines_per_prepare = 1024;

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

    // Highlights what is still missing among lines [first, last) of the diff, within this call's
    // share of work.
    [[nodiscard]] Lines prepare(const FileDiff& diff, size_t first, size_t last);
    // The last `prepare` left lines it was asked for plain: another frame continues the work.
    [[nodiscard]] bool catching_up() const { return catching_up_; }

    // Diff lines highlighted since construction (a context line counts once, although it runs
    // through both states).
    [[nodiscard]] uint64_t highlighted_lines() const { return highlighted_; }

  private:
    struct File {
        orvo_ui::SyntaxHighlighter highlighter;
        std::vector<Block> blocks;
    };

    // The old and new states that run down the diff.
    struct States {
        orvo_ui::SyntaxState old_side;
        orvo_ui::SyntaxState new_side;
    };

    File& file_for(const FileDiff& diff);
    // Highlights `block` and, first, the blocks above it in its hunk that are not done yet, while
    // `budget` lasts; false when it ran out before `block` was done.
    bool highlight_through(File& file, const FileDiff& diff, size_t block, size_t& budget);
    // The states a block starts from, once the block above it is done or holds a header.
    [[nodiscard]] States entry_states(const File& file, const FileDiff& diff, size_t block);
    void highlight_block(File& file, const FileDiff& diff, size_t block, States& states);
    // Runs one line through the states: the spans of a code line, or none for a header, which
    // restarts both states.
    std::vector<orvo_ui::TokenSpan> advance(const File& file, States& states, const DiffLine& line);

    PerFileCache<File, files_kept> files_;
    uint64_t highlighted_ = 0;
    bool catching_up_ = false;
};

} // namespace git_client::ui
