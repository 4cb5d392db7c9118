/*
 * Highlights a file's diff lines in blocks of 32 and keeps them per file. For each unfinished
 * block in view, prepare calls highlight_through. That function walks back to the first block of
 * the hunk whose start states can be found, takes them from entry_states, and runs highlight_block
 * forward while the line budget lasts. Setting old_end marks a block as done, and the next block
 * can start from that block's end states.
 */
#include "ui/diff/syntax_cache.hpp"

#include <algorithm>

namespace git_client::ui {

SyntaxCache::File& SyntaxCache::file_for(const FileDiff& diff) {
    return files_.entry(diff, [&] {
        // There is one block per 32 lines, rounded up: 100 lines give (100 + 31) / 32 = 4 blocks.
        return File{orvo_ui::SyntaxHighlighter::for_token_or_plain(diff.language),
                    std::vector<Block>((diff.lines.size() + block_lines - 1) / block_lines)};
    });
}

std::vector<orvo_ui::TokenSpan> SyntaxCache::advance(const File& file, States& states,
                                                     const DiffLine& line) {
    switch (line.kind) {
    case DiffLineKind::Context:
        // A context line feeds both states so that each side sees it. Only the new side's spans
        // are kept.
        ++highlighted_;
        (void)states.old_side.highlight_line(line.text);
        return states.new_side.highlight_line(line.text);
    case DiffLineKind::Added:
        ++highlighted_;
        return states.new_side.highlight_line(line.text);
    case DiffLineKind::Deleted:
        ++highlighted_;
        return states.old_side.highlight_line(line.text);
    case DiffLineKind::HunkHeader:
    case DiffLineKind::FileHeader:
        break;
    }
    // Any header restarts both states, so a hunk never inherits state from the hunk above it.
    states = {file.highlighter.start(), file.highlighter.start()};
    return {};
}

SyntaxCache::States SyntaxCache::entry_states(const File& file, const FileDiff& diff,
                                              size_t block) {
    const size_t first = block * block_lines;
    // The first block, or a block that starts on a header line, starts from fresh states.
    if (block == 0 || !is_code(diff.lines[first].kind))
        return {file.highlighter.start(), file.highlighter.start()};
    const Block& before = file.blocks[block - 1];
    if (before.old_end)
        return {*before.old_end, *before.new_end};
    // The block above holds a header: its lines from the last header on lead into this block.
    size_t header = first - 1;
    // The block above holds a header, so this walk stops within it. The lines after that header
    // are then replayed to rebuild the states.
    while (is_code(diff.lines[header].kind))
        --header;
    States states{file.highlighter.start(), file.highlighter.start()};
    for (size_t i = header + 1; i < first; ++i)
        (void)advance(file, states, diff.lines[i]);
    return states;
}

bool SyntaxCache::highlight_through(File& file, const FileDiff& diff, size_t block,
                                    size_t& budget) {
    const auto holds_header = [&](size_t b) {
        const auto begin = diff.lines.begin() + static_cast<ptrdiff_t>(b * block_lines);
        const auto end = diff.lines.begin() +
                         static_cast<ptrdiff_t>(std::min((b + 1) * block_lines, diff.lines.size()));
        return std::any_of(begin, end, [](const DiffLine& line) { return !is_code(line.kind); });
    };
    size_t from = block;
    // Example: a hunk header sits in block 2 and no block is done. Asking for block 5 walks back
    // to block 3, because block 2 holds a header.
    while (from > 0 && is_code(diff.lines[from * block_lines].kind) &&
           !file.blocks[from - 1].old_end && !holds_header(from - 1))
        --from;
    States states = entry_states(file, diff, from);
    for (size_t b = from; b <= block; ++b) {
        // Each block costs a full 32 lines, even when it is shorter. A block is never left half
        // done, so when the budget runs out, the rest wait whole for a later call.
        if (budget < block_lines)
            return false;
        highlight_block(file, diff, b, states);
        budget -= block_lines;
    }
    return true;
}

void SyntaxCache::highlight_block(File& file, const FileDiff& diff, size_t block, States& states) {
    Block& target = file.blocks[block];
    const size_t first = block * block_lines;
    const size_t last = std::min(first + block_lines, diff.lines.size());
    target.spans.resize(last - first);
    for (size_t i = first; i < last; ++i)
        target.spans[i - first] = advance(file, states, diff.lines[i]);
    target.old_end = states.old_side;
    target.new_end = states.new_side;
}

SyntaxCache::Lines SyntaxCache::prepare(const FileDiff& diff, size_t first, size_t last) {
    File& file = file_for(diff);
    last = std::min(last, diff.lines.size());
    size_t budget = lines_per_prepare;
    // This is reset on every call, so catching_up reports on this call alone.
    catching_up_ = false;
    // This visits the blocks from the one holding first to the one holding last - 1: lines [40,
    // 70) visit blocks 1 and 2. An empty range visits none.
    for (size_t block = first / block_lines; first < last && block <= (last - 1) / block_lines;
         ++block)
        if (!file.blocks[block].old_end && !highlight_through(file, diff, block, budget))
            catching_up_ = true;
    Lines lines;
    lines.diff_ = &diff;
    lines.blocks_ = &file.blocks;
    return lines;
}

const std::vector<orvo_ui::TokenSpan>* SyntaxCache::Lines::spans(size_t line) const {
    if (!diff_ || line >= diff_->lines.size() || !is_code(diff_->lines[line].kind))
        return nullptr;
    const Block& block = (*blocks_)[line / block_lines];
    // A block fills all its spans before old_end is set, so reading spans only after that point
    // never sees a partly filled block.
    return block.old_end ? &block.spans[line % block_lines] : nullptr;
}

} // namespace git_client::ui
