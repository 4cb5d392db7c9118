/*
 * Checks `produce` against the git command line on a real repository that `TestRepo` builds with
 * staged, unstaged and untracked changes. Change lists come from `git status` and expected line
 * counts from `git diff --numstat`, so the expectations do not depend on the parser. The libgit2
 * diffs are built as the loader builds them, and `produce` fills a `DiffTable` keyed by path and
 * side. The counts it writes into the snapshot's `ChangeEntry` records are read afterwards, so the
 * snapshot must be built before `produce` runs. SetUp commits a base, then stages changes, then
 * edits on top, so some files differ on both sides.
 */
#include "core/git_handles.hpp"
#include "repo/diff_parser.hpp"
#include "repo/diff_producer.hpp"
#include "support/test_repo.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace git_client {
namespace {

using testing::TestRepo;

// Change lists as the loader's status step makes them, read from the git CLI.
RepoSnapshot snapshot_from_status(const TestRepo& repo) {
    // `-z` separates records with NUL, and each record is two status letters, a space and the
    // path. With `--no-renames` no record carries a second path.
    RepoSnapshot snapshot;
    const std::string out =
        repo.git({"status", "--porcelain=v1", "-z", "--untracked-files=all", "--no-renames"});
    std::istringstream records(out);
    std::string record;
    while (std::getline(records, record, '\0')) {
        // A record shorter than four characters cannot hold the two letters, the space and a path.
        if (record.size() < 4)
            continue;
        const char x = record[0];
        const char y = record[1];
        ChangeEntry entry;
        entry.path = record.substr(3);
        if (x == '?' && y == '?') {
            entry.area = ChangeArea::Untracked;
            entry.kind = ChangeKind::Untracked;
            snapshot.untracked.push_back(entry);
            continue;
        }
        // A record may fill both lists: "MM" for both.txt pushes a staged Modified copy and then
        // an unstaged Modified copy of the same entry. Letters other than those checked are
        // ignored.
        if (x == 'A' || x == 'M' || x == 'D') {
            entry.area = ChangeArea::Staged;
            entry.kind = x == 'A'   ? ChangeKind::Added
                         : x == 'M' ? ChangeKind::Modified
                                    : ChangeKind::Deleted;
            snapshot.staged.push_back(entry);
        }
        if (y == 'M' || y == 'D') {
            entry.area = ChangeArea::Unstaged;
            entry.kind = y == 'M' ? ChangeKind::Modified : ChangeKind::Deleted;
            snapshot.unstaged.push_back(entry);
        }
    }
    return snapshot;
}

// One numstat row; the counts stay 0 for a binary file.
struct Numstat {
    bool binary = false;
    uint32_t added = 0;
    uint32_t deleted = 0;
};

// `git diff [--cached] --numstat`, by path.
std::map<std::string, Numstat> numstat(const TestRepo& repo, bool cached) {
    std::vector<std::string> args = {"diff", "--numstat", "--no-renames"};
    if (cached)
        args.push_back("--cached");
    std::istringstream rows(repo.git(args));
    std::map<std::string, Numstat> result;
    std::string added, deleted, path;
    // Each row is "added TAB deleted TAB path". A binary file shows "-" in the count columns, so
    // `stoul` is skipped for it.
    while (std::getline(rows, added, '\t') && std::getline(rows, deleted, '\t') &&
           std::getline(rows, path)) {
        Numstat n;
        n.binary = added == "-";
        if (!n.binary) {
            n.added = static_cast<uint32_t>(std::stoul(added));
            n.deleted = static_cast<uint32_t>(std::stoul(deleted));
        }
        result[path] = n;
    }
    return result;
}

// Records a failure and returns an empty handle if the repository cannot be opened; callers assert
// on it.
RepositoryPtr open(const TestRepo& repo) {
    git_repository* raw = nullptr;
    EXPECT_EQ(git_repository_open(&raw, repo.path().c_str()), 0);
    return RepositoryPtr(raw);
}

// Load step 6.1: the index against the working tree, untracked files included. Besides the
// untracked flags (0x18) the loader asks for untracked content: without it libgit2's patch printer
// prints nothing for an untracked file, which then would get no table entry at all.
DiffPtr workdir_diff(git_repository* repo) {
    git_index* raw_index = nullptr;
    EXPECT_EQ(git_repository_index(&raw_index, repo), 0);
    const IndexPtr index(raw_index);
    git_diff_options options;
    git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
    options.flags |= GIT_DIFF_INCLUDE_UNTRACKED | GIT_DIFF_RECURSE_UNTRACKED_DIRS |
                     GIT_DIFF_SHOW_UNTRACKED_CONTENT;
    options.context_lines = 3;
    git_diff* diff = nullptr;
    EXPECT_EQ(git_diff_index_to_workdir(&diff, repo, index.get(), &options), 0);
    return DiffPtr(diff);
}

// Load step 6.2: HEAD's tree (none when HEAD does not resolve) against the index.
DiffPtr staged_diff(git_repository* repo) {
    git_index* raw_index = nullptr;
    EXPECT_EQ(git_repository_index(&raw_index, repo), 0);
    const IndexPtr index(raw_index);
    TreePtr tree;
    git_object* head = nullptr;
    // An unborn HEAD leaves the tree null, so every index entry is diffed as added, as
    // DiffProducerUnborn relies on.
    if (git_revparse_single(&head, repo, "HEAD^{tree}") == 0) {
        const ObjectPtr owned(head);
        git_tree* raw_tree = nullptr;
        EXPECT_EQ(git_tree_lookup(&raw_tree, repo, git_object_id(owned.get())), 0);
        tree.reset(raw_tree);
    }
    git_diff_options options;
    git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
    options.context_lines = 3;
    git_diff* diff = nullptr;
    EXPECT_EQ(git_diff_tree_to_index(&diff, repo, tree.get(), index.get(), &options), 0);
    return DiffPtr(diff);
}

// Both ends are inclusive and each line ends with LF, so 1 to 40 gives 40 distinct lines.
std::string numbered_lines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i)
        text += "line " + std::to_string(i) + " of the file\n";
    return text;
}

// For text that ends in LF, this is its number of lines, the count an untracked file should report
// as additions.
uint32_t line_feeds(const std::string& text) {
    return static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n'));
}

class DiffProducer : public ::testing::Test {
  protected:
    void SetUp() override {
        repo.write("mod.txt", numbered_lines(1, 40));
        repo.write("del.txt", "a\nb\nc\n");
        // The length is passed explicitly because the literal contains NUL bytes, which would
        // otherwise cut the string short.
        repo.write("bin.dat", std::string("\0\1\2binary\0data\n", 15));
        repo.write("both.txt", "1\n2\n3\n");
        repo.write("latin.txt", "one\ntwo\n");
        repo.write("signs.md", "top\n-- old rule\nmiddle\nend\n");
        repo.write("noeol.txt", "a\nb\n");
        repo.write("staged_del.txt", "to be removed from the index\n");
        repo.git({"add", "-A"});
        repo.git({"commit", "-q", "-m", "base"});

        // Staged: a new file, a deletion and a modification.
        repo.write("added.txt", "fresh\ncontent\nhere\n");
        repo.git({"add", "added.txt"});
        repo.git({"rm", "-q", "staged_del.txt"});
        repo.write("both.txt", "1\n2 staged\n3\n");
        repo.git({"add", "both.txt"});

        // Unstaged and untracked.
        std::string mod = numbered_lines(1, 40);
        mod.replace(mod.find("line 3 "), 4, "LINE");
        mod.erase(mod.find("line 20 of the file\n"), std::string("line 20 of the file\n").size());
        mod += "appended one\nappended two\n";
        repo.write("mod.txt", mod);
        repo.remove("del.txt");
        repo.write("bin.dat", std::string("\0\1\2binary\0changed\n", 18));
        // On top of the staged "2 staged", the working tree only adds a fourth line, so the
        // unstaged side shows one addition and no deletion.
        repo.write("both.txt", "1\n2 staged\n3\n4 unstaged\n");
        // The inserted line is not valid UTF-8, which InvalidUtf8ContentStillGetsItsPrefix depends
        // on.
        repo.write("latin.txt", "one\nna\xefve\ntwo\n");
        repo.write("signs.md", "top\n++ x\n++ y\nmiddle\nend\n");
        // The last line loses its LF, so the patch ends with the "No newline" notice.
        repo.write("noeol.txt", "a\nb\nc");
        // The only untracked file, nested two directories deep, needs the recursive untracked flag
        // to be listed individually. Seven files are changed unstaged.
        repo.write("dir/sub/new.txt", "1\n2\n3\n");
    }

    // Both diffs feed the same snapshot and table, one call per side with its staged flag.
    void produce_both() {
        snapshot = snapshot_from_status(repo);
        const RepositoryPtr git = open(repo);
        ASSERT_TRUE(git);
        const DiffPtr unstaged = workdir_diff(git.get());
        const DiffPtr staged = staged_diff(git.get());
        ASSERT_TRUE(unstaged && staged);
        produce(unstaged.get(), snapshot, table, false);
        produce(staged.get(), snapshot, table, true);
    }

    // On a missing key it records a failure and returns a shared empty `FileDiff`, so callers can
    // keep reading without dereferencing end.
    const FileDiff& at(const std::string& path, bool staged) {
        const auto found = table.find({path, staged});
        EXPECT_NE(found, table.end()) << path << (staged ? " staged" : " unstaged");
        static const FileDiff missing;
        return found == table.end() ? missing : found->second;
    }

    TestRepo repo{"producer"};
    RepoSnapshot snapshot;
    DiffTable table;
};

TEST_F(DiffProducer, LineCountsMatchGitNumstat) {
    produce_both();
    ASSERT_EQ(snapshot.staged.size(), 3u);
    ASSERT_EQ(snapshot.unstaged.size(), 7u);
    ASSERT_EQ(snapshot.untracked.size(), 1u);

    const auto unstaged_stats = numstat(repo, false);
    for (const ChangeEntry& entry : snapshot.unstaged) {
        SCOPED_TRACE(entry.path);
        ASSERT_TRUE(unstaged_stats.contains(entry.path));
        const Numstat& n = unstaged_stats.at(entry.path);
        // A binary file's entry keeps 0 and 0, as its numstat row has no counts.
        EXPECT_EQ(entry.additions, n.binary ? 0u : n.added);
        EXPECT_EQ(entry.deletions, n.binary ? 0u : n.deleted);
        const FileDiff& d = at(entry.path, false);
        EXPECT_EQ(added_count(d), entry.additions);
        EXPECT_EQ(deleted_count(d), entry.deletions);
    }
    const auto staged_stats = numstat(repo, true);
    for (const ChangeEntry& entry : snapshot.staged) {
        SCOPED_TRACE(entry.path);
        ASSERT_TRUE(staged_stats.contains(entry.path));
        EXPECT_EQ(entry.additions, staged_stats.at(entry.path).added);
        EXPECT_EQ(entry.deletions, staged_stats.at(entry.path).deleted);
    }
    for (const ChangeEntry& entry : snapshot.untracked) {
        // new.txt has three lines, so its entry must report three additions and no deletions.
        EXPECT_EQ(entry.additions, line_feeds(repo.read(entry.path))) << entry.path;
        EXPECT_EQ(entry.deletions, 0u) << entry.path;
    }
    // A few spot checks against the CLI's numbers, so that the comparison above is not vacuous.
    EXPECT_EQ(unstaged_stats.at("mod.txt").added, 3u);
    EXPECT_EQ(unstaged_stats.at("mod.txt").deleted, 2u);
    EXPECT_EQ(staged_stats.at("added.txt").added, 3u);

    // Exactly one table entry per changed file and side.
    EXPECT_EQ(table.size(),
              snapshot.staged.size() + snapshot.unstaged.size() + snapshot.untracked.size());
}

TEST_F(DiffProducer, StatusOfTheDeltaMarksNewAndDeletedFiles) {
    produce_both();
    const FileDiff& untracked = at("dir/sub/new.txt", false);
    EXPECT_TRUE(untracked.is_new);
    EXPECT_FALSE(untracked.is_deleted);
    EXPECT_EQ(untracked.language, "txt");
    EXPECT_EQ(added_count(untracked), 3u);

    EXPECT_TRUE(at("del.txt", false).is_deleted);
    EXPECT_FALSE(at("del.txt", false).is_new);
    // del.txt had three lines in the index, all deleted.
    EXPECT_EQ(deleted_count(at("del.txt", false)), 3u);

    EXPECT_TRUE(at("added.txt", true).is_new);
    EXPECT_TRUE(at("staged_del.txt", true).is_deleted);

    const FileDiff& both_staged = at("both.txt", true);
    const FileDiff& both_unstaged = at("both.txt", false);
    EXPECT_FALSE(both_staged.is_new || both_staged.is_deleted);
    // The staged side changed "2" to "2 staged", so one line is added and one deleted.
    EXPECT_EQ(added_count(both_staged), 1u);
    EXPECT_EQ(deleted_count(both_staged), 1u);
    EXPECT_EQ(added_count(both_unstaged), 1u);
    EXPECT_EQ(deleted_count(both_unstaged), 0u);
    // No rename detection is requested, so an in-place modification has no old path.
    EXPECT_FALSE(at("mod.txt", false).old_path.has_value());
}

TEST_F(DiffProducer, BinaryFileHasNoHunks) {
    produce_both();
    const FileDiff& bin = at("bin.dat", false);
    EXPECT_TRUE(bin.is_binary);
    EXPECT_TRUE(bin.hunks.empty());
    ASSERT_FALSE(bin.lines.empty());
    for (const DiffLine& line : bin.lines)
        EXPECT_EQ(line.kind, DiffLineKind::FileHeader) << line.text;
    // The first header keeps the "a/" and "b/" prefixes libgit2 prints.
    EXPECT_EQ(bin.lines.front().text, "diff --git a/bin.dat b/bin.dat");
}

TEST_F(DiffProducer, ParsesThePrintedPatchWithPrefixesAndNumbers) {
    produce_both();
    const FileDiff& mod = at("mod.txt", false);
    EXPECT_EQ(mod.language, "txt");
    ASSERT_EQ(mod.hunks.size(), 3u);
    EXPECT_EQ(mod.hunks[0].old_start, 1u);
    const auto deleted = std::find_if(mod.lines.begin(), mod.lines.end(), [](const DiffLine& l) {
        return l.kind == DiffLineKind::Deleted && l.text == "line 20 of the file";
    });
    ASSERT_NE(deleted, mod.lines.end());
    // The deleted line keeps its old number 20.
    EXPECT_EQ(deleted->old_no, 20u);
    const auto appended = std::find_if(mod.lines.begin(), mod.lines.end(), [](const DiffLine& l) {
        return l.kind == DiffLineKind::Added && l.text == "appended two";
    });
    ASSERT_NE(appended, mod.lines.end());
    EXPECT_EQ(appended->new_no, 41u);

    // "\ No newline at end of file" arrives as its own notice line, without a prefix.
    const FileDiff& noeol = at("noeol.txt", false);
    ASSERT_GE(noeol.lines.size(), 2u);
    EXPECT_EQ(noeol.lines[noeol.lines.size() - 2].text, "c");
    EXPECT_EQ(noeol.lines.back().text, "\\ No newline at end of file");
    EXPECT_EQ(noeol.lines.back().kind, DiffLineKind::Context);
}

// Content lines whose text begins "++ " or "-- " print as "+++ " and "--- " inside the hunk.
TEST_F(DiffProducer, TripleSignContentLinesStayAddedAndDeleted) {
    produce_both();
    const FileDiff& signs = at("signs.md", false);
    // The body starts one past the first hunk header, because a hunk's start is the index of its
    // header line.
    std::vector<DiffLine> body(signs.lines.begin() + static_cast<long>(signs.hunks.at(0).start) + 1,
                               signs.lines.end());
    const std::vector<DiffLine> expected = {
        {"top", 1, 1, 0, DiffLineKind::Context},
        {"-- old rule", 2, std::nullopt, 0, DiffLineKind::Deleted},
        {"++ x", std::nullopt, 2, 0, DiffLineKind::Added},
        {"++ y", std::nullopt, 3, 0, DiffLineKind::Added},
        {"middle", 3, 4, 0, DiffLineKind::Context},
        {"end", 4, 5, 0, DiffLineKind::Context},
    };
    EXPECT_EQ(body, expected);
}

// A line whose content is not valid UTF-8 keeps its '+' prefix and its line feed; its content is
// left out, and the lines after it keep their own text and numbers.
TEST_F(DiffProducer, InvalidUtf8ContentStillGetsItsPrefix) {
    produce_both();
    const FileDiff& latin = at("latin.txt", false);
    ASSERT_GE(latin.lines.size(), 3u);
    // The last three lines are the whole hunk body, since latin.txt has only one change.
    const std::vector<DiffLine> tail(latin.lines.end() - 3, latin.lines.end());
    EXPECT_EQ(tail, (std::vector<DiffLine>{
                        {"one", 1, 1, 0, DiffLineKind::Context},
                        {"", std::nullopt, 2, 0, DiffLineKind::Added},
                        {"two", 2, 3, 0, DiffLineKind::Context},
                    }));
    EXPECT_EQ(added_count(latin), 1u);
}

TEST(DiffProducerUnborn, EveryIndexEntryIsNewWithoutHead) {
    // Nothing is committed, so HEAD does not resolve and staged_diff compares against no tree.
    TestRepo repo("unborn");
    repo.write("a.txt", "1\n2\n");
    repo.write("b/c.TXT", "x\n");
    repo.git({"add", "-A"});
    RepoSnapshot snapshot = snapshot_from_status(repo);
    ASSERT_EQ(snapshot.staged.size(), 2u);
    const RepositoryPtr git = open(repo);
    const DiffPtr staged = staged_diff(git.get());
    DiffTable table;
    produce(staged.get(), snapshot, table, true);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_TRUE(table.at({"a.txt", true}).is_new);
    EXPECT_TRUE(table.at({"b/c.TXT", true}).is_new);
    EXPECT_EQ(table.at({"b/c.TXT", true}).language, "txt");
    // a.txt has two lines and c.TXT one; the sum is used so the order of the two entries does not
    // matter.
    EXPECT_EQ(snapshot.staged[0].additions + snapshot.staged[1].additions, 3u);

    // An empty working-tree diff leaves the table and the entries alone.
    const DiffPtr unstaged = workdir_diff(git.get());
    // The working tree matches the index, so this diff has no deltas and adds nothing to the
    // table.
    produce(unstaged.get(), snapshot, table, false);
    EXPECT_EQ(table.size(), 2u);
}

} // namespace
} // namespace git_client
