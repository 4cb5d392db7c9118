// What a load could not read although the repository opened. The load goes on without it, but
// the parts that depend on it (the change lists above all) would then look empty, as if there
// were nothing to show; these sentences say why they are not.
#pragma once

#include <git2.h>
#include <string>
#include <vector>

namespace git_client {

// "cannot read HEAD: {reason}" when HEAD names no branch or commit that can be read (an unborn
// branch is no problem), and "cannot read the index: {reason}" when the index file is damaged.
[[nodiscard]] std::vector<std::string> unreadable_parts(git_repository* repo);

} // namespace git_client
