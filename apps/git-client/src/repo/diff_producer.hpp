// Fills the diff table and the change entries' line counts from one libgit2 diff.
#pragma once

#include "repo/model.hpp"
#include "repo/plain_patch.hpp"

#include <git2.h>
#include <string>
#include <unordered_map>

namespace git_client {

// The printed patch text of each path of a diff.
using PatchTexts = std::unordered_map<std::string, std::string>;

// Prints the deltas of `diff`, leaving out the paths `printed_elsewhere` has deltas for, through
// `plain` wherever it can print them. Diffs made through different repository handles can be
// printed on different threads, each with a printer of its own handle.
[[nodiscard]] PatchTexts print_patches(git_diff* diff, git_diff* printed_elsewhere = nullptr,
                                       PlainPatchPrinter* plain = nullptr);

// Fills the table from the texts printed of `diff`.
void produce_from(git_diff* diff, PatchTexts texts, RepoSnapshot& snapshot, DiffTable& table,
                  bool staged);

void produce(git_diff* diff, RepoSnapshot& snapshot, DiffTable& table, bool staged);

} // namespace git_client
