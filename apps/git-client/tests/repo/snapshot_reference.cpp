/*
 * Turns git CLI output and loaded snapshots into the same comparable shapes, so tests can check
 * the loader against git. The cli_ functions parse porcelain v2 status, numstat, log ids and
 * decorations from NUL- or line-separated output, and their snapshot_ counterparts read the same
 * fields off a RepoSnapshot. Both sides are sorted or keyed by path or id, so listing order never
 * affects a comparison. expect_same_as_reference serializes a normal and a reference load and
 * reports their first differing byte. fast_import and the import_ helpers build synthetic
 * histories, and the PrintTo overloads let gtest print the compared values.
 */
#include "repo/snapshot_reference.hpp"

#include "repo/snapshot_json.hpp"
#include "repo/snapshot_loader.hpp"
#include "support/text_parts.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace git_client {

// gtest finds this through argument-dependent lookup because it sits in ChangeEntry's namespace.
// It prints area, badge and path, then " <- old path" when there is one, then +additions
// -deletions, all inside braces.
void PrintTo(const ChangeEntry& entry, std::ostream* out) {
    *out << "{" << wire_name(entry.area) << " " << badge(entry.kind) << " " << entry.path;
    if (entry.old_path)
        *out << " <- " << *entry.old_path;
    *out << " +" << entry.additions << " -" << entry.deletions << "}";
}

} // namespace git_client

namespace git_client::testing {

// Same shape without area and counts, so a differing list shows only kind and path.
void PrintTo(const ListedChange& change, std::ostream* out) {
    *out << badge(change.kind) << " " << change.path;
    if (change.old_path)
        *out << " <- " << *change.old_path;
}

// Prints the three lists in a fixed order, each as "name: [a, b] " with entries separated by
// commas.
void PrintTo(const ListedStatus& status, std::ostream* out) {
    const auto list = [&](const char* name, const std::vector<ListedChange>& changes) {
        *out << name << ": [";
        for (size_t i = 0; i < changes.size(); ++i) {
            *out << (i ? ", " : "");
            PrintTo(changes[i], out);
        }
        *out << "] ";
    };
    list("staged", status.staged);
    list("unstaged", status.unstaged);
    list("untracked", status.untracked);
}

void PrintTo(const LineCounts& counts, std::ostream* out) {
    *out << "+" << counts.additions << " -" << counts.deletions;
}

namespace {

// Splits on NUL bytes. A trailing NUL adds no empty field, because the loop stops once start
// reaches the end, while two NULs in a row add one: "a\0b\0" gives {"a", "b"} and "a\0\0b" gives
// {"a", "", "b"}.
std::vector<std::string> split_nul(const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\0', start);
        if (end == std::string::npos) {
            fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// The n-th space-separated field of a porcelain line, and everything after the n-th space.
std::string rest_after_spaces(const std::string& line, int spaces) {
    // Steps past one space per count and keeps the rest, so a path containing spaces survives
    // whole. With fewer spaces than asked it returns empty: "a b c d" with 2 gives "c d".
    size_t at = 0;
    for (int i = 0; i < spaces && at != std::string::npos; ++i) {
        at = line.find(' ', at);
        if (at != std::string::npos)
            ++at;
    }
    return at == std::string::npos ? std::string() : line.substr(at);
}

// Maps one porcelain status letter to a kind. '.' means that area is unchanged, and letters such
// as 'C' also yield no entry.
std::optional<ChangeKind> kind_of(char letter) {
    switch (letter) {
    case 'A':
        return ChangeKind::Added;
    case 'M':
        return ChangeKind::Modified;
    case 'D':
        return ChangeKind::Deleted;
    case 'R':
        return ChangeKind::Renamed;
    case 'T':
        return ChangeKind::TypeChanged;
    default:
        return std::nullopt; // '.' and others make no entry
    }
}

// Sorting both sides before comparison means listing order never affects equality.
void sort_status(ListedStatus& status) {
    std::sort(status.staged.begin(), status.staged.end());
    std::sort(status.unstaged.begin(), status.unstaged.end());
    std::sort(status.untracked.begin(), status.untracked.end());
}

} // namespace

// Reads git status --porcelain=v2 -z. -uall lists every untracked file instead of a collapsed
// directory, and core.safecrlf=false keeps line-ending warnings out of the captured output.
ListedStatus cli_status(const TestRepo& repo) {
    const std::vector<std::string> fields = split_nul(
        repo.git({"-c", "core.safecrlf=false", "status", "--porcelain=v2", "-uall", "-z"}));
    ListedStatus status;
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string& line = fields[i];
        // Empty fields carry no entry.
        if (line.empty())
            continue;
        const char type = line[0];
        if (type == '?') {
            // An untracked line is "? path", so the path starts at index 2.
            status.untracked.push_back({line.substr(2), std::nullopt, ChangeKind::Untracked});
        } else if (type == 'u') {
            // An unmerged line has ten fields before the path. It is filed as a conflicted
            // unstaged change.
            status.unstaged.push_back(
                {rest_after_spaces(line, 10), std::nullopt, ChangeKind::Conflicted});
        } else if (type == '1' || type == '2') {
            // x is the index side and y the worktree side: "M." gives only a staged Modified
            // entry, ".M" only an unstaged one, and "MM" both.
            const char x = line[2], y = line[3];
            // Ordinary lines have eight fields before the path; rename lines have nine because of
            // the extra score field.
            std::string path = rest_after_spaces(line, type == '1' ? 8 : 9);
            std::optional<std::string> old_path;
            // The pre-increment consumes the original-path field, so the loop never reads it as a
            // line.
            if (type == '2')
                old_path = fields.at(++i); // -z puts the original path in the next field
            // The old path is kept only on the side whose letter is R. A rename that is staged and
            // then modified keeps it on the staged entry alone.
            if (const auto kind = kind_of(x))
                status.staged.push_back(
                    {path, *kind == ChangeKind::Renamed ? old_path : std::nullopt, *kind});
            if (const auto kind = kind_of(y))
                status.unstaged.push_back(
                    {path, *kind == ChangeKind::Renamed ? old_path : std::nullopt, *kind});
        }
    }
    sort_status(status);
    return status;
}

// Mirrors cli_status from the snapshot's three lists, and also checks that each entry's area field
// agrees with the list holding it.
ListedStatus snapshot_status(const RepoSnapshot& snapshot) {
    ListedStatus status;
    const auto copy = [](const std::vector<ChangeEntry>& from, ChangeArea area,
                         std::vector<ListedChange>& to) {
        for (const ChangeEntry& entry : from) {
            EXPECT_EQ(entry.area, area) << entry.path << " is filed in another area's list";
            to.push_back({entry.path, entry.old_path, entry.kind});
        }
    };
    copy(snapshot.staged, ChangeArea::Staged, status.staged);
    copy(snapshot.unstaged, ChangeArea::Unstaged, status.unstaged);
    copy(snapshot.untracked, ChangeArea::Untracked, status.untracked);
    sort_status(status);
    return status;
}

std::map<std::string, LineCounts> cli_numstat(const TestRepo& repo, bool cached) {
    // The output carries standard error too: line-ending warnings stay off.
    std::vector<std::string> args = {"-c", "core.safecrlf=false", "diff", "--numstat", "-z"};
    if (cached)
        args.insert(args.begin() + 3, "--cached");
    const std::vector<std::string> fields = split_nul(repo.git(args));
    std::map<std::string, LineCounts> counts;
    for (size_t i = 0; i < fields.size(); ++i) {
        // "adds\tdels\tpath" or, for a rename, "adds\tdels\t" followed by old and new path fields.
        const std::string& field = fields[i];
        const size_t tab1 = field.find('\t');
        const size_t tab2 = field.find('\t', tab1 + 1);
        // Any field lacking two tabs is skipped.
        if (tab1 == std::string::npos || tab2 == std::string::npos)
            continue;
        std::string path = field.substr(tab2 + 1);
        // An empty path after the second tab marks a rename: the next two fields are the old and
        // new paths. Stepping i by two keys the counts by the new path and skips both, so
        // {"3\t1\t", "old.txt", "new.txt"} gives counts["new.txt"] = {3, 1}.
        if (path.empty()) {
            i += 2;
            path = fields.at(i);
        }
        const std::string adds = field.substr(0, tab1);
        const std::string dels = field.substr(tab1 + 1, tab2 - tab1 - 1);
        // Binary files report "-" for both counts and get no entry, so they are never compared.
        if (adds == "-")
            continue; // binary
        counts[path] = {static_cast<uint32_t>(std::stoul(adds)),
                        static_cast<uint32_t>(std::stoul(dels))};
    }
    return counts;
}

// Keys the snapshot's counts by path like cli_numstat does. Conflicted entries are left out.
std::map<std::string, LineCounts> snapshot_counts(const std::vector<ChangeEntry>& list) {
    std::map<std::string, LineCounts> counts;
    for (const ChangeEntry& entry : list)
        if (entry.kind != ChangeKind::Conflicted)
            counts[entry.path] = {entry.additions, entry.deletions};
    return counts;
}

namespace {

// The --snapshot text of a load of `path` (snapshot, history graph and diff table) without its
// history window; the load's window is returned in `history`.
std::string text_without_history(const std::string& path, bool reference,
                                 std::vector<std::string>& history) {
    // The window is captured, then history is cleared and graph_width zeroed, so the graph and
    // JSON hold no window. expect_same_as_reference compares the window with git log separately.
    auto loaded = load(path, LoadOptions{.reference = reference});
    if (!loaded) {
        ADD_FAILURE() << "no repository loaded at " << path;
        return {};
    }
    history = history_ids(loaded->snapshot);
    loaded->snapshot.history.clear();
    loaded->snapshot.graph_width = 0;
    const HistoryGraph graph = compute_graph(loaded->snapshot.history);
    return snapshot_json(loaded->snapshot, graph, loaded->diffs);
}

} // namespace

void expect_same_as_reference(const TestRepo& repo) {
    std::vector<std::string> history, reference_history;
    const std::string fast = text_without_history(repo.path().string(), false, history);
    const std::string reference =
        text_without_history(repo.path().string(), true, reference_history);
    EXPECT_FALSE(reference.empty());
    // git without its commit-graph: it would take a damaged graph's times as they stand, and it
    // warns about one it refuses amid its output. `git log HEAD` fails on an unborn HEAD; the
    // reference's window judges then.
    const CommandResult cli =
        repo.try_git({"-c", "core.commitGraph=false", "log", "--date-order", "-400", "--format=%H",
                      "HEAD", "--branches", "--remotes"});
    // When git log succeeds, its ids judge the fast window; otherwise the reference window does.
    EXPECT_EQ(history, cli.status == 0 ? nonempty_parts(cli.out) : reference_history);
    if (fast == reference)
        return;
    // Finds the first differing byte. When one text is a prefix of the other, the search stops at
    // the shorter length.
    size_t at = 0;
    while (at < fast.size() && at < reference.size() && fast[at] == reference[at])
        ++at;
    // Prints up to 400 bytes starting 200 before the difference. A difference at byte 1000 shows
    // bytes 800 to 1199 of each text; one at byte 50 shows from byte 0.
    const size_t from = at < 200 ? 0 : at - 200;
    ADD_FAILURE() << "snapshots differ at byte " << at << "\n  load:      ..."
                  << fast.substr(from, 400) << "\n  reference: ..." << reference.substr(from, 400);
}

namespace {

// `git log --date-order -{limit} --format={format} HEAD --branches --remotes`, one line a commit.
std::vector<std::string> cli_walk(const TestRepo& repo, size_t limit, const std::string& format) {
    return nonempty_parts(repo.git({"log", "--date-order", "-" + std::to_string(limit),
                                    "--format=" + format, "HEAD", "--branches", "--remotes"}));
}

} // namespace

std::vector<std::string> cli_history(const TestRepo& repo, size_t limit) {
    return cli_walk(repo, limit, "%H");
}

std::vector<std::string> history_ids(const RepoSnapshot& snapshot) {
    std::vector<std::string> ids;
    for (const CommitSummary& commit : snapshot.history)
        ids.push_back(commit.id);
    return ids;
}

std::vector<std::string> cli_history_with_parents(const TestRepo& repo, size_t limit) {
    return cli_walk(repo, limit, "%H %P");
}

// Builds the "%H %P" text for each commit: the id, a space, then the parents separated by spaces.
// A root commit gives the id and one trailing space, as that format does for an empty parent list.
std::vector<std::string> history_with_parents(const std::vector<CommitSummary>& history) {
    std::vector<std::string> lines;
    for (const CommitSummary& c : history) {
        std::string line = c.id + " ";
        for (size_t i = 0; i < c.parents.size(); ++i)
            line += (i ? " " : "") + c.parents[i];
        lines.push_back(line);
    }
    return lines;
}

// Parses %D decorations per commit: "HEAD -> main, tag: v1, origin/main" gives {HEAD, main, v1,
// origin/main}. Every listed commit gets a set, which is empty when the commit has no names.
Decorations cli_decorations(const TestRepo& repo, size_t limit) {
    Decorations out;
    for (const std::string& line : cli_walk(repo, limit, "%H%x09%D")) {
        const size_t tab = line.find('\t');
        auto& names = out[line.substr(0, tab)];
        std::string rest = line.substr(tab + 1);
        // After the last item, end is the text's length, so start moves past it and the loop ends.
        for (size_t start = 0; start < rest.size();) {
            size_t end = rest.find(", ", start);
            if (end == std::string::npos)
                end = rest.size();
            std::string item = rest.substr(start, end - start);
            if (item.starts_with("HEAD -> ")) {
                names.insert("HEAD");
                item = item.substr(8);
            } else if (item.starts_with("tag: ")) {
                item = item.substr(5);
            }
            // git marks a shallow clone's boundary, which no reference names.
            if (item != "grafted")
                names.insert(item);
            start = end + 2;
        }
    }
    return out;
}

// Every commit in the window gets a set, empty or not, matching the shape of cli_decorations.
Decorations snapshot_decorations(const std::vector<CommitSummary>& history) {
    Decorations out;
    for (const CommitSummary& c : history) {
        auto& names = out[c.id];
        for (const RefLabel& label : c.refs)
            names.insert(label.name);
    }
    return out;
}

// rev-list --left-right --count left...right prints the commits only on the left, then those only
// on the right. They land in additions and deletions in that order.
LineCounts cli_left_right(const TestRepo& repo, const std::string& left, const std::string& right) {
    const std::string out = repo.git({"rev-list", "--left-right", "--count", left + "..." + right});
    std::istringstream in(out);
    LineCounts counts;
    in >> counts.additions >> counts.deletions;
    return counts;
}

// Builds a git fast-import stream in which commit i, counting from zero, gets mark i + 1. Parent
// numbers in ImportCommit are those marks: the first is written as from, the rest as merge. A
// third commit with parents {1, 2} gets mark :3, from :1 and merge :2.
std::vector<std::string> fast_import(const TestRepo& repo, const std::vector<ImportCommit>& commits,
                                     const std::string& ref) {
    // Commits carry the empty tree: the working tree and index of a non-bare repository stay clean.
    std::string stream;
    for (size_t i = 0; i < commits.size(); ++i) {
        const ImportCommit& c = commits[i];
        if (c.parents.empty() && i > 0)
            stream += "reset " + ref + "\n"; // a new root: forget the tip fast-import keeps
        // Author and committer share the commit's time, in seconds, at offset +0000.
        const std::string stamp = " " + std::to_string(c.time) + " +0000\n";
        stream += "commit " + ref + "\nmark :" + std::to_string(i + 1) + "\n";
        stream += "author " + c.author + stamp;
        stream += "committer Importer <importer@example.test>" + stamp;
        // data gives the message's byte length, so the message may hold any text.
        stream += "data " + std::to_string(c.message.size()) + "\n" + c.message + "\n";
        for (size_t k = 0; k < c.parents.size(); ++k)
            stream += (k == 0 ? "from :" : "merge :") + std::to_string(c.parents[k]) + "\n";
        stream += "\n";
    }
    // get-mark answers on the --cat-blob-fd descriptor, here standard output, with one id per
    // commit in order. These become the returned ids.
    for (size_t i = 0; i < commits.size(); ++i)
        stream += "get-mark :" + std::to_string(i + 1) + "\n";
    const CommandResult result =
        run_command(repo.path(), {"git", "fast-import", "--quiet", "--cat-blob-fd=1"}, stream);
    EXPECT_EQ(result.status, 0) << result.out;
    std::vector<std::string> ids = nonempty_parts(result.out);
    EXPECT_EQ(ids.size(), commits.size()) << result.out;
    return ids;
}

// Every commit shares one time. From commit 4 on, each has parent i - 3, which makes three
// interleaved lines (1, 4, 7, ...; 2, 5, 8, ...; 3, 6, 9, ...), and every tenth commit also merges
// i - 1. Branches b10, b47, b84 and so on point at ids[i], which is commit i + 1 since ids count
// from zero.
std::vector<std::string> import_tied_lines(const TestRepo& repo, int count) {
    std::vector<ImportCommit> commits;
    for (int i = 1; i <= count; ++i) {
        std::vector<int> parents;
        if (i > 3)
            parents = {i - 3};
        if (i > 3 && i % 10 == 0)
            parents.push_back(i - 1);
        commits.push_back({"tie " + std::to_string(i), 1'600'000'000, parents});
    }
    const auto ids = fast_import(repo, commits);
    for (int i = 10; i < count; i += 37)
        repo.git({"branch", "b" + std::to_string(i), ids[i]});
    return ids;
}

// The first matching rule picks the parents: i = 97 takes {96, 95, 91}, i = 22 takes {21, 18}, i =
// 10 takes {7}, and otherwise the previous commit. Commit 1 is the only root.
std::vector<std::string> import_tangled_history(const TestRepo& repo, int count) {
    std::vector<ImportCommit> commits;
    std::vector<bool> has_child(count + 1, false);
    for (int i = 1; i <= count; ++i) {
        std::vector<int> parents;
        if (i > 6 && i % 97 == 0)
            parents = {i - 1, i - 2, i - 6};
        else if (i > 4 && i % 11 == 0)
            parents = {i - 1, i - 4};
        else if (i > 3 && i % 5 == 0)
            parents = {i - 3};
        else if (i > 1)
            parents = {i - 1};
        for (const int parent : parents)
            has_child[parent] = true;
        // Three commits share each time; every 13th is dated well before its parents.
        const int64_t time = 1'500'000'000 + int64_t(i / 3) * 100 - (i % 13 == 0 ? 5'000 : 0);
        commits.push_back({"commit " + std::to_string(i), time, parents});
    }
    auto ids = fast_import(repo, commits);
    // Each commit below the last that has no child gets a side branch, so it stays reachable
    // through --branches. The last commit is the imported ref's tip.
    for (int i = 1; i < count; ++i)
        if (!has_child[i])
            repo.git({"branch", "-f", "side-" + std::to_string(i), ids[i - 1]});
    return ids;
}

// The commit id goes in on standard input for --stdin-commits, and any extra options are appended
// after it.
void write_commit_graph_of(const TestRepo& repo, const std::string& commit,
                           std::vector<std::string> options) {
    std::vector<std::string> argv = {"git", "commit-graph", "write", "--stdin-commits"};
    argv.insert(argv.end(), options.begin(), options.end());
    const CommandResult result = run_command(repo.path(), argv, commit + "\n");
    EXPECT_EQ(result.status, 0) << result.out;
}

// Drops only trailing newlines and carriage returns, so multi-line output compares as lines joined
// by \n.
std::string git_line(const TestRepo& repo, std::initializer_list<std::string> args) {
    std::string out = repo.git(args);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

} // namespace git_client::testing
