// The steps of a snapshot load, one job per source file. Internal to the repo folder: only the
// loader, the reader of the history's later pages and the tests include this header.
#pragma once

#include "core/git_handles.hpp"
#include "git_files/commit_graph.hpp"
#include "repo/model.hpp"

#include <cstdint>
#include <filesystem>
#include <git2.h>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace git_client::snapshot_steps {

// Reference labels by the full hex id of the commit (or other object) they are filed under.
using LabelMap = std::unordered_map<std::string, std::vector<RefLabel>>;

// An iterator that keeps failing without moving on must not hold a load forever: after this many
// failures in a row the iteration ends.
inline constexpr int max_failures_in_a_row = 64;

// Runs `step` (one call of a libgit2 iterator that uses what it yields, answering the call's
// code) until it answers GIT_ITEROVER. A failing step is skipped, and one that keeps failing ends
// the iteration: libgit2 can repeat the same error forever.
template <typename Step> void step_skipping_failures(Step&& step) {
    for (int failures = 0;;) {
        const int rc = step();
        if (rc == GIT_ITEROVER || (rc != 0 && ++failures >= max_failures_in_a_row))
            return;
        if (rc == 0)
            failures = 0;
    }
}

// Calls `use(reference, type)` for every branch of `kinds`.
template <typename Use> void for_each_branch(git_repository* repo, git_branch_t kinds, Use&& use) {
    git_branch_iterator* raw = nullptr;
    if (git_branch_iterator_new(&raw, repo, kinds) != 0)
        return;
    const BranchIteratorPtr iterator(raw);
    step_skipping_failures([&] {
        git_reference* next = nullptr;
        git_branch_t type;
        const int rc = git_branch_next(&next, &type, iterator.get());
        const ReferencePtr reference(next);
        if (rc == 0)
            use(reference.get(), type);
        return rc;
    });
}

// The steps in which the two loads differ. The load reads git's own files where they answer
// faster than libgit2; the reference load reads everything through libgit2, as the loader first
// did, and is the yardstick tests hold the load against (beside git itself).
struct VaryingSteps {
    bool opens_commit_graph;
    void (*changes)(git_repository*, RepoSnapshot&, DiffTable&);
    LabelMap (*labels)(git_repository*, const CommitGraph*);
    std::vector<CommitSummary> (*history)(git_repository*, const LabelMap&, int64_t,
                                          const CommitGraph*);
    std::vector<TagEntry> (*tags)(git_repository*, const CommitGraph*);
};

// --- snapshot_loader.cpp: discovery, working directory, identity, head ---

// The working directory as stored: libgit2's text without its trailing '/', except that the
// filesystem root stays "/".
[[nodiscard]] std::string without_trailing_slash(std::string_view directory);
// The display name of a stored working directory: its last component, "repository" when it has
// none (the filesystem root).
[[nodiscard]] std::string repository_name(std::string_view workdir);
[[nodiscard]] std::string oid_hex(const git_oid& id);

// --- snapshot_status.cpp: steps 5 and 6 ---

// The staged, unstaged and untracked lists and the diff table. Without a status (a bare
// repository, a failing comparison) all of them stay empty. The working tree is scanned once;
// a repository the single scan cannot serve is read as read_changes_by_status_list reads it.
void read_changes(git_repository* repo, RepoSnapshot& snapshot, DiffTable& diffs);
// The same through git_status_list_new and two more diffs.
void read_changes_by_status_list(git_repository* repo, RepoSnapshot& snapshot, DiffTable& diffs);

// --- snapshot_history.cpp: step 8 ---

// current - then, saturating at the 64-bit limits.
[[nodiscard]] int64_t saturating_elapsed(int64_t current, int64_t then);
// The message after its first line feed, trimmed; empty without a line feed.
[[nodiscard]] std::string message_body(std::string_view message);
// Where git's commit-graph of the repository lives (its objects directory); nothing for a
// shallow clone, which git writes no graph for: its history is walked from the objects.
[[nodiscard]] std::optional<std::filesystem::path> commit_graph_directory(git_repository* repo);
// The graph under `objects_dir`, its checksum verified unless the user's record says an earlier
// run verified the same file.
[[nodiscard]] std::optional<CommitGraph>
open_commit_graph(const std::filesystem::path& objects_dir);

// What `git log HEAD --branches --remotes` starts from, in its order: HEAD when it resolves to a
// commit, then the local and the remote-tracking branches by name, symbolic ones resolved. A
// reference that does not lead to a commit is left out.
[[nodiscard]] std::vector<git_oid> start_commits(git_repository* repo, const CommitGraph* graph);
// The commits a shallow clone lacks the parents of, one hex id a line in its shallow file.
[[nodiscard]] std::vector<git_oid> shallow_commits(git_repository* repo);
// A history row. A shallow clone's boundary commit is shown without parents, as git shows it.
[[nodiscard]] CommitSummary summarise(git_commit* commit, const git_oid& id, bool shallow,
                                      const LabelMap& labels, int64_t now_utc_seconds);
// In git's --date-order, from `graph` where it can answer and else from the commit objects;
// through read_history_by_revwalk only when a commit cannot be read.
[[nodiscard]] std::vector<CommitSummary> read_history(git_repository* repo, const LabelMap& labels,
                                                      int64_t now_utc_seconds,
                                                      const CommitGraph* graph);
// libgit2's revwalk, which sorts the whole reachable history before it yields anything, in its
// own order: where committer times tie it may differ from git's.
[[nodiscard]] std::vector<CommitSummary>
read_history_by_revwalk(git_repository* repo, const LabelMap& labels, int64_t now_utc_seconds);
// The revwalk's commits from place `first` up to (not including) place `end`.
struct HistorySpan {
    std::vector<std::string> passed;    // the full ids walked before `first`
    std::vector<CommitSummary> commits; // fewer than asked for where the history ends
};
[[nodiscard]] HistorySpan read_history_span_by_revwalk(git_repository* repo, const LabelMap& labels,
                                                       int64_t now_utc_seconds, size_t first,
                                                       size_t end);

// --- snapshot_refs.cpp: steps 7, 9, 10, 11, 12 ---

// Tags are peeled through `graph` (which holds only commits), packed-refs' peeled values and
// object headers.
[[nodiscard]] LabelMap read_labels(git_repository* repo, const CommitGraph* graph);
// Tags are peeled by reading their objects.
[[nodiscard]] LabelMap read_labels_by_peeling(git_repository* repo);
[[nodiscard]] std::vector<BranchEntry> read_branches(git_repository* repo,
                                                     const std::string& head_label);
// Through the reference iterator, packed-refs' peeled values and `graph`; only annotated tags
// are read.
[[nodiscard]] std::vector<TagEntry> read_tags(git_repository* repo, const CommitGraph* graph);
// git_tag_list, then each name resolved by git_revparse_single: every tag's object is read.
[[nodiscard]] std::vector<TagEntry> read_tags_by_name(git_repository* repo);
// The branch named by a stash message "WIP on {branch}: ...", else empty.
[[nodiscard]] std::string stash_branch(std::string_view message);
[[nodiscard]] std::vector<StashEntry> read_stashes(git_repository* repo);
[[nodiscard]] std::vector<RemoteEntry> read_remotes(git_repository* repo);
// A url.{base}.insteadOf rule: URLs beginning with `prefix` begin with `base` instead.
struct InsteadOf {
    std::string base;
    std::string prefix;
};
// The URL after the rule with the longest matching prefix (the first of equally long ones).
[[nodiscard]] std::string rewrite_url(const std::string& url, const std::vector<InsteadOf>& rules);

} // namespace git_client::snapshot_steps
