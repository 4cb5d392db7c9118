/*
 * Finds and caches the changed words of each added or deleted line, per file. prepare walks the
 * requested lines. For each line not yet compared, compare_line gets its changed block through
 * block_of, pairs the line by position with a line on the other side of the block, and stores the
 * ranges of both lines at once.
 */
#include "ui/diff/word_change_cache.hpp"

#include <algorithm>

namespace git_client::ui {
namespace {

bool is_kind(const FileDiff& diff, size_t line, DiffLineKind kind) {
    return line < diff.lines.size() && diff.lines[line].kind == kind;
}

} // namespace

const WordChangeCache::ChangedBlock& WordChangeCache::block_of(File& file, const FileDiff& diff,
                                                               size_t line) {
    // Blocks are keyed by their end (exclusive). The first block ending after `line` holds that
    // line if the block starts at or before it.
    if (const auto found = file.blocks.upper_bound(line);
        found != file.blocks.end() && found->second.deleted <= line)
        return found->second;
    ChangedBlock block;
    // From a deletion, the additions start after the run of deletions below it. From an addition,
    // the walk goes up to the first addition of its run.
    if (is_kind(diff, line, DiffLineKind::Deleted)) {
        block.added = line + 1;
        while (is_kind(diff, block.added, DiffLineKind::Deleted))
            ++block.added;
        block.deleted = line;
    } else {
        block.added = line;
        while (block.added > 0 && is_kind(diff, block.added - 1, DiffLineKind::Added))
            --block.added;
        block.deleted = block.added;
    }
    while (block.deleted > 0 && is_kind(diff, block.deleted - 1, DiffLineKind::Deleted))
        --block.deleted;
    block.end = block.added;
    while (is_kind(diff, block.end, DiffLineKind::Added))
        ++block.end;
    return file.blocks.emplace(block.end, block).first->second;
}

void WordChangeCache::compare_line(File& file, const FileDiff& diff, size_t line) {
    const ChangedBlock& block = block_of(file, diff, line);
    const bool deleted = line < block.added;
    const size_t pair = deleted ? line - block.deleted : line - block.added;
    const size_t old_line = block.deleted + pair;
    const size_t new_line = block.added + pair;
    if (old_line >= block.added || new_line >= block.end) {
        file.changed[line] = {};
        return;
    }
    WordChanges changes = word_changes(diff.lines[old_line].text, diff.lines[new_line].text);
    file.changed[old_line] = std::move(changes.old_line);
    file.changed[new_line] = std::move(changes.new_line);
    ++compared_;
}

WordChangeCache::Lines WordChangeCache::prepare(const FileDiff& diff, size_t first, size_t last) {
    File& file = files_.entry(diff, [] { return File{}; });
    for (size_t line = first; line < std::min(last, diff.lines.size()); ++line) {
        const DiffLineKind kind = diff.lines[line].kind;
        if ((kind == DiffLineKind::Added || kind == DiffLineKind::Deleted) &&
            !file.changed.contains(line))
            compare_line(file, diff, line);
    }
    Lines lines;
    lines.file_ = &file;
    return lines;
}

std::span<const ByteRange> WordChangeCache::Lines::changed(size_t line) const {
    if (!file_)
        return {};
    const auto found = file_->changed.find(line);
    return found == file_->changed.end() ? std::span<const ByteRange>{} : found->second;
}

} // namespace git_client::ui
