// Picks exactly one hunk of one file out of a diff handed to git_apply.
#pragma once

#include "core/error.hpp"

#include <cstddef>
#include <git2.h>
#include <string>

namespace git_client {

class HunkSelector {
  public:
    HunkSelector(std::string path, size_t wanted) : path_(std::move(path)), wanted_(wanted) {}
    HunkSelector(const HunkSelector&) = delete;
    HunkSelector& operator=(const HunkSelector&) = delete;

    // How many hunks the diff holds for the file, counted as the apply callbacks are offered
    // them. A pathspec with glob characters lets other files into the diff; they do not count.
    [[nodiscard]] Result<size_t> count_hunks(git_diff* diff) const;

    // Options whose callbacks let through the file's deltas and only its `wanted`-th hunk. The
    // selector must outlive the git_apply call that uses them, and serves one call.
    [[nodiscard]] git_apply_options apply_options();

  private:
    [[nodiscard]] bool is_file(const git_diff_delta* delta) const;
    static int on_delta(const git_diff_delta* delta, void* payload);
    static int on_hunk(const git_diff_hunk* hunk, void* payload);

    std::string path_;
    size_t wanted_;
    size_t offered_ = 0;
};

} // namespace git_client
