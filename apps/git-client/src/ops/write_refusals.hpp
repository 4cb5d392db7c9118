// What git refuses before it writes anything. An operation that asks these first is refused
// whole: a library call that fails halfway would leave files, index and references disagreeing.
#pragma once

#include "core/error.hpp"

#include <git2.h>
#include <string>

namespace git_client {

// Refused while another process holds (or a stopped one left) the lock of this worktree's index.
[[nodiscard]] Status refuse_if_index_locked(git_repository* repo);

// Refused while the lock of reference `name` ("HEAD", "refs/heads/topic", ...) is held.
[[nodiscard]] Status refuse_if_reference_locked(git_repository* repo, const std::string& name);

// Refused while the lock of the packed references is held (deleting a reference may rewrite them).
[[nodiscard]] Status refuse_if_packed_references_locked(git_repository* repo);

// Refused when another worktree of the repository has local branch `branch` checked out: its
// files and index belong to that worktree.
[[nodiscard]] Status refuse_if_checked_out_elsewhere(git_repository* repo,
                                                     const std::string& branch);

} // namespace git_client
