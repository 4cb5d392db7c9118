/*
 * Gathers two sets from the index's stage-0 entries: paths marked skip-worktree and paths marked
 * intent-to-add. An entry carrying both marks is counted as skip-worktree.
 */
#include "repo/index_marks.hpp"

#include <git2/sys/index.h>

namespace git_client {

IndexMarks IndexMarks::of(git_index* index) {
    IndexMarks marks;
    const size_t count = git_index_entrycount(index);
    for (size_t i = 0; i < count; ++i) {
        const git_index_entry* entry = git_index_get_byindex(index, i);
        // Conflict stages are passed over, so a conflicted path is never marked.
        if (!entry || !entry->path || git_index_entry_stage(entry) != 0)
            continue;
        if (entry->flags_extended & GIT_INDEX_ENTRY_SKIP_WORKTREE)
            marks.skip_worktree.emplace(entry->path);
        else if (entry->flags_extended & GIT_INDEX_ENTRY_INTENT_TO_ADD)
            marks.intent_to_add.emplace(entry->path);
    }
    return marks;
}

} // namespace git_client
