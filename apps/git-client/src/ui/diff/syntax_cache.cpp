#include "ui/diff/syntax_cache.hpp"

#include <algorithm>

namespace git_client::ui {

SyntaxCache::File& SyntaxCache::file_for(const FileDiff& diff) {
    const DiffFingerprint id = DiffFingerprint::of(diff);
    ++clock_;
    auto found =
        std::find_if(files_.begin(), files_.end(), [&](const File& file) { return file.id == id; });
    if (found == files_.end()) {
        if (files_.size() >= files_kept)
            files_.erase(
                std::min_element(files_.begin(), files_.end(), [](const File& a, const File& b) {
                    return a.last_used < b.last_used;
                }));
        const size_t blocks = (diff.lines.size() + block_lines - 1) / block_lines;
        files_.push_back(
            File{id, orvo_ui::SyntaxHighlighter::for_token_or_plain(diff.language), {}, 0});
        files_.back().blocks.resize(blocks);
        found = files_.end() - 1;
    }
    found->last_used = clock_;
    return *found;
}

void SyntaxCache::highlight_block(File& file, const FileDiff& diff, size_t block) {
    Block& target = file.blocks[block];
    const Block* before = block > 0 ? &file.blocks[block - 1] : nullptr;
    const bool continues = before && before->old_end && before->new_end;
    orvo_ui::SyntaxState old_state = continues ? *before->old_end : file.highlighter.start();
    orvo_ui::SyntaxState new_state = continues ? *before->new_end : file.highlighter.start();

    const size_t first = block * block_lines;
    const size_t last = std::min(first + block_lines, diff.lines.size());
    target.spans.resize(last - first);
    for (size_t i = first; i < last; ++i) {
        const DiffLine& line = diff.lines[i];
        auto& spans = target.spans[i - first];
        switch (line.kind) {
        case DiffLineKind::Context:
            (void)old_state.highlight_line(line.text);
            spans = new_state.highlight_line(line.text);
            break;
        case DiffLineKind::Added:
            spans = new_state.highlight_line(line.text);
            break;
        case DiffLineKind::Deleted:
            spans = old_state.highlight_line(line.text);
            break;
        case DiffLineKind::HunkHeader:
        case DiffLineKind::FileHeader:
            continue;
        }
        ++highlighted_;
    }
    target.old_end = std::move(old_state);
    target.new_end = std::move(new_state);
}

SyntaxCache::Lines SyntaxCache::prepare(const FileDiff& diff, size_t first, size_t last) {
    File& file = file_for(diff);
    last = std::min(last, diff.lines.size());
    for (size_t block = first / block_lines; first < last && block <= (last - 1) / block_lines;
         ++block)
        if (!file.blocks[block].old_end)
            highlight_block(file, diff, block);
    Lines lines;
    lines.diff_ = &diff;
    lines.blocks_ = &file.blocks;
    return lines;
}

const std::vector<orvo_ui::TokenSpan>* SyntaxCache::Lines::spans(size_t line) const {
    if (!diff_ || line >= diff_->lines.size() || !is_code(diff_->lines[line].kind))
        return nullptr;
    const Block& block = (*blocks_)[line / block_lines];
    return block.old_end ? &block.spans[line % block_lines] : nullptr;
}

} // namespace git_client::ui
