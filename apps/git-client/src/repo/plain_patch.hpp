// Working-tree patches of ordinary text files made without libgit2's per-file attribute lookups.
// For every file it prints, the library resolves the file's real path component by component and
// probes each parent directory for attribute files, three times (the diff driver of each side,
// the filters of the working-tree side): dozens of system calls per file, which made printing a
// few thousand changed files cost several times git's own diff. Where no attribute file exists
// and no line-ending conversion is configured, those lookups change nothing, and the patch is
// the plain comparison of the two contents under the usual header.
#pragma once

#include "core/git_handles.hpp"

#include <git2.h>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace git_client {

// A delta's patch: the header as the library prints it, and the hunks of a comparison of the
// two contents, which it keeps (the hunks point into them, so their storage never moves).
struct PlainPatch {
    std::string header;
    PatchPtr hunks;
    BlobPtr old_side;
    std::vector<char> new_side;
};

class PlainPatchPrinter {
  public:
    // For the working-tree diffs of `repo` against `index` (which outlives the printer, and which
    // it only reads) made with `options`. Nothing when the configuration or an attribute file
    // outside the working tree could change how any file is printed.
    [[nodiscard]] static std::optional<PlainPatchPrinter> of(git_repository* repo, git_index* index,
                                                             const git_diff_options& options);

    // The patch of a modified or untracked regular text file whose path is printed as is and
    // whose attributes (if any directory holds an attribute file) change nothing of how it is
    // compared; nothing when the library must print it.
    [[nodiscard]] std::optional<PlainPatch> patch_of(const git_diff_delta& delta);

  private:
    PlainPatchPrinter(git_repository* repo, git_index* index, const git_diff_options& options,
                      int abbrev, bool safe_crlf_configured);
    [[nodiscard]] bool attributes_may_apply(const std::string& path);
    // Where attribute files exist: whether the attributes that apply to `path` leave the
    // comparison of this content as plain as none would (one lookup instead of the library's
    // three).
    [[nodiscard]] bool attributes_leave_alone(const std::string& path, const char* content,
                                              size_t size);
    [[nodiscard]] bool directory_has_attributes(const std::string& directory);

    git_repository* repo_;
    git_index* index_;
    std::string workdir_;
    git_diff_options options_;
    int abbrev_;
    bool safe_crlf_configured_;
    std::unordered_map<std::string, bool> attribute_directories_;
};

} // namespace git_client
