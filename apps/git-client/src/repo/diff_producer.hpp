// Fills the diff table and the change entries' line counts from one libgit2 diff.
#pragma once

#include <git2.h>

#include "repo/model.hpp"

namespace git_client {

void produce(git_diff* diff, RepoSnapshot& snapshot, DiffTable& table, bool staged);

} // namespace git_client
