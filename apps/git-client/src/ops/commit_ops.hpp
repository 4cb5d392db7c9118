// Recording the staged changes as a commit, or as a replacement of the last one.
#pragma once

#include "core/error.hpp"

#include <optional>
#include <string>

namespace git_client {

// Commits the index on top of HEAD (a root commit on an unborn branch) with the message exactly
// as given, signed by the configured identity; answers the new commit's short id. In the middle
// of a merge the commit records the merge and ends it; it refuses while conflicts remain.
[[nodiscard]] Result<std::string> commit(const std::string& repo_path, const std::string& message);

// Replaces HEAD's commit with one of the index's tree and `message` as given: the same parents,
// the original author (name, email, time) kept, the configured identity as committer now. HEAD's
// branch (or a detached HEAD) moves to it, with the reflog entry `git commit --amend` writes.
// Refuses on an unborn branch, in the middle of a merge, with conflicts, with an empty message
// and while the index or HEAD is locked. Answers the new commit's short id.
[[nodiscard]] Result<std::string> amend_commit(const std::string& repo_path,
                                               const std::string& message);

// HEAD commit's message exactly as stored; nothing on an unborn branch.
[[nodiscard]] Result<std::optional<std::string>> last_commit_message(const std::string& repo_path);

} // namespace git_client
