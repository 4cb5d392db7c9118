// Recording the staged changes as a commit.
#pragma once

#include "core/error.hpp"

#include <string>

namespace git_client {

// Commits the index on top of HEAD (a root commit on an unborn branch) with the message exactly
// as given, signed by the configured identity; answers the new commit's short id. In the middle
// of a merge the commit records the merge and ends it; it refuses while conflicts remain.
[[nodiscard]] Result<std::string> commit(const std::string& repo_path, const std::string& message);

} // namespace git_client
