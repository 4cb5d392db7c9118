// Creating, checking out and deleting branches.
#pragma once

#include "core/error.hpp"

#include <string>

namespace git_client {

// Creates local branch `name` at HEAD's commit (an existing branch of that name, or a name git
// refuses for a branch, is an error) and, when `check_out` is set, checks it out; a checkout that
// fails after the branch was created leaves it created.
[[nodiscard]] Status create_branch(const std::string& repo_path, const std::string& name,
                                   bool check_out);

// Checks out local branch `name`, refusing to overwrite conflicting local changes. A name that is
// no local branch but a valid branch name is resolved as a revision (a remote-tracking branch, a
// tag, a commit id) and detaches HEAD at its commit. A branch another worktree has checked out is
// refused.
[[nodiscard]] Status checkout_branch(const std::string& repo_path, const std::string& name);

// Detaches HEAD at remote-tracking branch `name` ("origin/main"), even when a local branch has
// the same name: the window's row says which of the two the user pressed.
[[nodiscard]] Status checkout_remote_tracking(const std::string& repo_path,
                                              const std::string& name);

// Whether a branch whose commits nothing else reaches may be deleted (its reflog goes with it, so
// they could not be found again).
enum class BranchDeletion {
    KeepUnmergedWork, // refused: "branch {name} is not fully merged"
    Force,            // deleted anyway, once the user has confirmed it
};

// Deletes local branch `name`. A branch checked out here or in another worktree is refused, and so,
// unless forced, is a branch whose tip no other local branch, tag, remote-tracking branch or
// detached HEAD reaches.
[[nodiscard]] Status delete_branch(const std::string& repo_path, const std::string& name,
                                   BranchDeletion mode = BranchDeletion::KeepUnmergedWork);

} // namespace git_client
