// What a reader of a conflict needs to see: the working file, with its markers and both sides,
// against the side the branch being merged into had (the index's "ours" stage).
#pragma once

#include <git2.h>
#include <optional>
#include <string>

namespace git_client {

// The printed patch from the "ours" stage of `path` (nothing when that side does not exist) to
// the working file; absent when the file cannot be read or nothing differs.
[[nodiscard]] std::optional<std::string> conflict_text(git_repository* repo,
                                                       const std::string& path);

} // namespace git_client
