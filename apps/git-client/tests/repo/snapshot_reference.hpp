// What the git CLI, the reference, says about a repository, in the loader's terms; shared by the
// snapshot loader tests.
#pragma once

#include "repo/model.hpp"
#include "support/test_repo.hpp"

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace git_client {

// Readable failure output for change entries (found by argument-dependent lookup).
void PrintTo(const ChangeEntry& entry, std::ostream* out);

} // namespace git_client

namespace git_client::testing {

// One change as the CLI lists it: path (the new one for a rename), old path, kind.
struct ListedChange {
    std::string path;
    std::optional<std::string> old_path;
    ChangeKind kind = ChangeKind::Modified;

    auto operator<=>(const ListedChange&) const = default;
};

struct ListedStatus {
    std::vector<ListedChange> staged, unstaged, untracked; // each sorted
    bool operator==(const ListedStatus&) const = default;
};
void PrintTo(const ListedChange& change, std::ostream* out);
void PrintTo(const ListedStatus& status, std::ostream* out);

// `git status --porcelain=v2 -uall -z`: X gives the staged side, Y the unstaged side, '?' the
// untracked list, 'u' one unstaged conflicted entry.
[[nodiscard]] ListedStatus cli_status(const TestRepo& repo);
// The snapshot's lists in the same form; also checks every entry's area names its list.
[[nodiscard]] ListedStatus snapshot_status(const RepoSnapshot& snapshot);

struct LineCounts {
    uint32_t additions = 0;
    uint32_t deletions = 0;
    bool operator==(const LineCounts&) const = default;
};
void PrintTo(const LineCounts& counts, std::ostream* out);
// `git diff [--cached] --numstat -z`, keyed by the new path (binary files are left out).
[[nodiscard]] std::map<std::string, LineCounts> cli_numstat(const TestRepo& repo, bool cached);
// The counts of a snapshot list, keyed by path (conflicted entries left out).
[[nodiscard]] std::map<std::string, LineCounts>
snapshot_counts(const std::vector<ChangeEntry>& list);

// The load and the reference load give the same --snapshot text, byte for byte, but for the
// history window: the reference walks it in libgit2's order, which differs from git's where
// committer times tie, so the load's window is held against `git log` instead.
void expect_same_as_reference(const TestRepo& repo);

// `git log --date-order -{limit} --format=%H HEAD --branches --remotes`.
[[nodiscard]] std::vector<std::string> cli_history(const TestRepo& repo,
                                                   size_t limit = history_window);
[[nodiscard]] std::vector<std::string> history_ids(const RepoSnapshot& snapshot);

// The same with '%H %P': each commit's id and its parents', as history_with_parents writes them.
[[nodiscard]] std::vector<std::string> cli_history_with_parents(const TestRepo& repo,
                                                                size_t limit = history_window);
[[nodiscard]] std::vector<std::string>
history_with_parents(const std::vector<CommitSummary>& history);

// The labels of every commit of the same walk as `git log --format=%D` decorates them, as sets
// of names, and the labels of `history` in the same form.
using Decorations = std::map<std::string, std::set<std::string>>;
[[nodiscard]] Decorations cli_decorations(const TestRepo& repo, size_t limit = history_window);
[[nodiscard]] Decorations snapshot_decorations(const std::vector<CommitSummary>& history);

// `git rev-list --left-right --count {left}...{right}`.
[[nodiscard]] LineCounts cli_left_right(const TestRepo& repo, const std::string& left,
                                        const std::string& right);

// Builds commits fast through `git fast-import`: each commit has a message, a committer time and
// optional parents (marks of earlier commits, 1-based in creation order).
struct ImportCommit {
    ImportCommit(std::string message_, int64_t time_ = 1'000'000'000,
                 std::vector<int> parents_ = {},
                 std::string author_ = "Importer <importer@example.test>")
        : message(std::move(message_)), time(time_), parents(std::move(parents_)),
          author(std::move(author_)) {}

    std::string message;
    int64_t time;
    std::vector<int> parents; // marks; empty for a root commit
    std::string author;       // "Name <email>"
};
// Imports the commits onto `ref`; the ref ends at the last one. Returns the commit ids by mark.
std::vector<std::string> fast_import(const TestRepo& repo, const std::vector<ImportCommit>& commits,
                                     const std::string& ref = "refs/heads/main");

// A history of `count` commits made to stress a date-ordered walk: merges, an octopus every 97
// commits, runs of equal committer times, clocks that go backwards, and side branches that end
// on their own (the branch "side-{n}" points at each). main ends at the last commit.
std::vector<std::string> import_tangled_history(const TestRepo& repo, int count);
// Three lines of work that merge into each other now and then, every commit in the same second,
// and branches along the way: only git's rule for ties orders them.
std::vector<std::string> import_tied_lines(const TestRepo& repo, int count);

// `git commit-graph write --stdin-commits <options>` for the history of `commit` alone.
void write_commit_graph_of(const TestRepo& repo, const std::string& commit,
                           std::vector<std::string> options = {});

// The output of `git <args>` with trailing line feeds removed.
[[nodiscard]] std::string git_line(const TestRepo& repo, std::initializer_list<std::string> args);

} // namespace git_client::testing
