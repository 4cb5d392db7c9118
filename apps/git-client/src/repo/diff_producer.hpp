// Fills the diff table and the change entries' line counts from one libgit2 diff.
#pragma once

#include "repo/model.hpp"

#include <git2.h>

namespace git_client {

void produce(git_diff* diff, RepoSnapshot& snapshot, DiffTable& table, bool staged);

} // namespace git_client
