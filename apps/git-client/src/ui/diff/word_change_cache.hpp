// The changed words of the diff's paired lines, compared only when they come into view and kept
// per file. In a changed block (a run of deletions directly followed by a run of additions) the
// k-th deletion pairs with the k-th addition, as the split layout sets them side by side; a line
// beyond the pairs, or outside a changed block, has no changed words. Both lines of a pair are
// compared together, and a line's ranges depend on its pair alone, never on how the view got
// there.
#pragma once

#include "repo/model.hpp"
#include "ui/diff/per_file_cache.hpp"
#include "ui/diff/word_diff.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <unordered_map>
#include <vector>

namespace git_client::ui {

class WordChangeCache {
    struct File;

  public:
    static constexpr size_t files_kept = 8;

    // The compared lines of one file; valid until the cache is used again.
    class Lines {
      public:
        // Nothing for a line that has not been prepared or has no changed words.
        [[nodiscard]] std::span<const ByteRange> changed(size_t line) const;

      private:
        friend class WordChangeCache;
        const File* file_ = nullptr;
    };

    // Compares the pairs of lines [first, last) of the diff that are not compared yet.
    [[nodiscard]] Lines prepare(const FileDiff& diff, size_t first, size_t last);

    // Pairs compared since construction.
    [[nodiscard]] uint64_t compared_pairs() const { return compared_; }

  private:
    // Deletions [deleted, added) directly followed by additions [added, end); either run may
    // be empty.
    struct ChangedBlock {
        size_t deleted = 0;
        size_t added = 0;
        size_t end = 0;
    };

    struct File {
        // The blocks met so far, by their end: a block is walked once, however long it is.
        std::map<size_t, ChangedBlock> blocks;
        // The ranges of every prepared added or deleted line, empty ones included.
        std::unordered_map<size_t, std::vector<ByteRange>> changed;
    };

    static const ChangedBlock& block_of(File& file, const FileDiff& diff, size_t line);
    void compare_line(File& file, const FileDiff& diff, size_t line);

    PerFileCache<File, files_kept> files_;
    uint64_t compared_ = 0;
};

} // namespace git_client::ui
