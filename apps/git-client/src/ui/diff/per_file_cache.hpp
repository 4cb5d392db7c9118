// What a diff view keeps for each of the last few files it showed, told apart by their
// DiffFingerprint: switching back to a file finds its work done. The least recently shown file
// is dropped first.
#pragma once

#include "repo/model.hpp"
#include "ui/diff/diff_rows.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace git_client::ui {

template <class Entry, size_t files_kept> class PerFileCache {
  public:
    // The entry of `diff`, made by `make()` when the file is not kept; valid until the next call.
    template <class Make> Entry& entry(const FileDiff& diff, Make&& make) {
        const DiffFingerprint id = DiffFingerprint::of(diff);
        ++clock_;
        auto found = std::find_if(files_.begin(), files_.end(),
                                  [&](const File& file) { return file.id == id; });
        if (found == files_.end()) {
            if (files_.size() >= files_kept)
                files_.erase(std::min_element(
                    files_.begin(), files_.end(),
                    [](const File& a, const File& b) { return a.last_used < b.last_used; }));
            files_.push_back(File{id, make(), 0});
            found = files_.end() - 1;
        }
        found->last_used = clock_;
        return found->entry;
    }

  private:
    struct File {
        DiffFingerprint id;
        Entry entry;
        uint64_t last_used = 0;
    };

    std::vector<File> files_;
    uint64_t clock_ = 0;
};

} // namespace git_client::ui
