// Fills the diff table and the change entries' line counts from one libgit2 diff.
#pragma once

#include "repo/model.hpp"
#include "repo/plain_patch.hpp"

#include <git2.h>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace git_client {

// The printed patch text of each path of a diff.
using PatchTexts = std::unordered_map<std::string, std::string>;

// Paths (as the library gives them) whose deltas are not changes to show.
using LeftOut = std::unordered_set<std::string>;

// Prints the deltas of `diff` but those of the paths `left_out` names, through `plain` wherever
// it can print them.
[[nodiscard]] PatchTexts print_patches(git_diff* diff, const LeftOut* left_out = nullptr,
                                       PlainPatchPrinter* plain = nullptr);

// The printed text of one patch.
[[nodiscard]] std::string patch_text(git_patch* patch);

// Fills the table from the texts printed of `diff`.
void produce_from(git_diff* diff, PatchTexts texts, RepoSnapshot& snapshot, DiffTable& table,
                  bool staged);

void produce(git_diff* diff, RepoSnapshot& snapshot, DiffTable& table, bool staged,
             const LeftOut* left_out = nullptr);

} // namespace git_client
