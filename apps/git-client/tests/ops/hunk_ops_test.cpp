/*
 * Runs the hunk operations (staging, unstaging and discarding one hunk) in a real repository and
 * judges them by what git's command line then reports for the index, the diffs and the working
 * tree. Each operation receives the hunk as the window shows it: shown_target loads the snapshot,
 * finds the file's diff on the chosen side and passes hunk n's index, its shown lines and the
 * entry's old path. The fixture commits thirty numbered lines, writes three separated changes and
 * records git's own unstaged hunks for comparison. Failure cases check the error text and that the
 * index, status and files stayed as they were.
 */
#include "local_ops_fixture.hpp"
#include "ops/hunk_ops.hpp"
#include "repo/snapshot_loader.hpp"

#include <array>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace git_client {
namespace {

using testing::TestRepo;
using testing::local::failure_text;
using testing::local::index_and_status;
using testing::local::path_of;
using testing::local::porcelain;
using testing::local::repository_state;

// Thirty numbered lines with up to three changes far enough apart to make three hunks with 3
// context lines: two lines inserted after line 2, line 15 replaced, line 28 deleted.
std::string numbered(std::array<bool, 3> changed) {
    std::string text;
    for (int line = 1; line <= 30; ++line) {
        if (line == 15 && changed[1])
            text += "changed 15\n";
        else if (!(line == 28 && changed[2]))
            text += "line " + std::to_string(line) + "\n";
        if (line == 2 && changed[0])
            text += "inserted a\ninserted b\n";
    }
    return text;
}

constexpr std::array<bool, 3> unchanged = {false, false, false};
constexpr std::array<bool, 3> all_changed = {true, true, true};

// One change alone: what the index holds after only hunk n is staged.
std::array<bool, 3> only(size_t hunk) {
    std::array<bool, 3> flags = unchanged;
    flags[hunk] = true;
    return flags;
}

// Every change but one: what is left after hunk n alone is unstaged or discarded.
std::array<bool, 3> all_but(size_t hunk) {
    std::array<bool, 3> flags = all_changed;
    flags[hunk] = false;
    return flags;
}

struct Hunk {
    std::string old_range; // "-12,7" of the header: where the hunk sits in the old file
    std::string body;      // every line after the header
    // Defaulted equality lets vectors of hunks be compared whole in EXPECT_EQ.
    bool operator==(const Hunk&) const = default;
};

std::vector<Hunk> hunks_of(const std::string& diff) {
    std::vector<Hunk> hunks;
    std::istringstream lines(diff);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("@@ ")) {
            // The text after "@@ " up to the next space: "@@ -12,7 +12,8 @@" gives "-12,7".
            hunks.push_back({line.substr(3, line.find(' ', 3) - 3), ""});
        } else if (!hunks.empty()) {
            hunks.back().body += line + "\n";
        }
    }
    return hunks;
}

// Hunk `n` of the file as the window shows it after a load: what a press on it hands over.
HunkTarget shown_target(const TestRepo& repo, const std::string& file, size_t n, bool staged) {
    // If the load fails, the file has no diff on that side, or shown_hunk finds no hunk n, the
    // target keeps index n with no shown lines. This is how the tests hand over indexes past the
    // end.
    HunkTarget target{.path = file, .old_path = std::nullopt, .shown = {.index = n, .lines = {}}};
    const auto loaded = load(path_of(repo));
    if (!loaded)
        return target;
    const auto& list = staged ? loaded->snapshot.staged : loaded->snapshot.unstaged;
    // The entry in the same list supplies the old path, so a staged rename's target names where
    // the file came from.
    for (const ChangeEntry& entry : list)
        if (entry.path == file)
            target.old_path = entry.old_path;
    // Diffs are keyed by path and side, with true for the staged diff.
    const auto diff = loaded->diffs.find({file, staged});
    if (diff != loaded->diffs.end())
        if (auto hunk = shown_hunk(diff->second, n))
            target.shown = std::move(*hunk);
    return target;
}

// Each helper loads afresh, so the target matches the repository at the moment of the call.
// Unstage reads the staged diff and passes true to apply_hunk.
Status stage(const TestRepo& repo, const std::string& file, size_t n) {
    return apply_hunk(path_of(repo), shown_target(repo, file, n, false), false);
}
Status unstage(const TestRepo& repo, const std::string& file, size_t n) {
    return apply_hunk(path_of(repo), shown_target(repo, file, n, true), true);
}
Status discard(const TestRepo& repo, const std::string& file, size_t n) {
    return discard_hunk(path_of(repo), shown_target(repo, file, n, false));
}

class HunkOps : public ::testing::Test {
  protected:
    // The assertion guarantees three shown hunks, so tests may index shown[0] to shown[2].
    void SetUp() override {
        repo.commit_file("file.txt", numbered(unchanged), "base");
        repo.write("file.txt", numbered(all_changed));
        shown = hunks_of(repo.git({"diff"}));
        ASSERT_EQ(shown.size(), 3u);
    }
    [[nodiscard]] std::vector<Hunk> staged_hunks() const {
        return hunks_of(repo.git({"diff", "--cached"}));
    }

    TestRepo repo{"hunks"};
    std::vector<Hunk> shown; // the unstaged hunks as the command line shows them
};

// The reset returns the index to HEAD before each n. The staged diff must then be exactly git's
// hunk n, header range included, while the working tree keeps all three changes.
TEST_F(HunkOps, StagingHunkNStagesExactlyThatHunk) {
    for (size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        repo.git({"reset", "-q"});
        const Status staged = stage(repo, "file.txt", n);
        ASSERT_TRUE(staged) << staged.error().full_text();
        EXPECT_EQ(staged_hunks(), std::vector<Hunk>{shown[n]});
        EXPECT_EQ(repo.git({"show", ":file.txt"}), numbered(only(n)));
        EXPECT_EQ(repo.read("file.txt"), numbered(all_changed));
    }
}

TEST_F(HunkOps, UnstagingAHunkRestoresThePreviousStagedDiff) {
    ASSERT_TRUE(stage(repo, "file.txt", 2));
    const std::string staged_before = repo.git({"diff", "--cached"});
    ASSERT_TRUE(stage(repo, "file.txt", 0));
    ASSERT_EQ(staged_hunks().size(), 2u);

    const Status unstaged = unstage(repo, "file.txt", 0);
    ASSERT_TRUE(unstaged) << unstaged.error().full_text();
    EXPECT_EQ(repo.git({"diff", "--cached"}), staged_before);
    EXPECT_EQ(repo.read("file.txt"), numbered(all_changed));
}

// git add stages all three changes each round, and unstaging hunk n must take only that change out
// of the index.
TEST_F(HunkOps, UnstagingHunkNOfAFullyStagedFileLeavesTheOthersStaged) {
    for (size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        repo.git({"add", "file.txt"});
        ASSERT_TRUE(unstage(repo, "file.txt", n));
        EXPECT_EQ(repo.git({"show", ":file.txt"}), numbered(all_but(n)));
        EXPECT_EQ(repo.read("file.txt"), numbered(all_changed));
    }
}

// The file is rewritten each round because the previous discard reverted part of it. ls-files
// --stage lists each index entry's mode, object and path, so an equal listing shows the discard
// left the index alone.
TEST_F(HunkOps, DiscardingHunkNRevertsOnlyThatHunkInTheWorkingTree) {
    for (size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        repo.write("file.txt", numbered(all_changed));
        const std::string index_before = repo.git({"ls-files", "--stage"});
        const Status discarded = discard(repo, "file.txt", n);
        ASSERT_TRUE(discarded) << discarded.error().full_text();
        EXPECT_EQ(repo.read("file.txt"), numbered(all_but(n)));
        EXPECT_EQ(repo.git({"ls-files", "--stage"}), index_before);
    }
}

// An untracked file has no hunk in the shown diff, yet index 7 still adds the whole file, shown as
// A in the staged status.
TEST_F(HunkOps, AnyHunkOfAnUntrackedFileStagesTheWholeFile) {
    repo.write("notes/new.txt", "first\nsecond\n");
    ASSERT_TRUE(stage(repo, "notes/new.txt", 7));
    EXPECT_EQ(repo.git({"show", ":notes/new.txt"}), "first\nsecond\n");
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-status"}), "A\tnotes/new.txt\n");
}

// Discarding reads the unstaged diff, where an untracked file has no hunk, so the file stays as
// written.
TEST_F(HunkOps, DiscardingAHunkOfAnUntrackedFileFindsNoHunk) {
    repo.write("new.txt", "first\n");
    EXPECT_EQ(failure_text(discard(repo, "new.txt", 0)), "hunk 0 not found for new.txt");
    EXPECT_EQ(repo.read("new.txt"), "first\n");
}

// A deletion or an addition is one hunk covering the whole file: moving it moves the entry.
TEST_F(HunkOps, AWholeFileDeletionIsHunkZero) {
    // The file is deleted from the working tree, and staging hunk 0 stages the deletion.
    repo.commit_file("doomed.txt", "a\nb\n", "doomed");
    repo.remove("doomed.txt");
    ASSERT_TRUE(stage(repo, "doomed.txt", 0));
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-status"}), "D\tdoomed.txt\n");

    // Unstaging hunk 0 of a newly added file takes it out of the index but keeps it on disk, and
    // the staged deletion is unaffected.
    repo.write("added.txt", "new\n");
    repo.git({"add", "added.txt"});
    ASSERT_TRUE(unstage(repo, "added.txt", 0));
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-status"}), "D\tdoomed.txt\n");
    EXPECT_EQ(repo.read("added.txt"), "new\n");
}

// A missing hunk is found before anything is applied, even where libgit2 would have applied a
// deletion whole or written an empty file.
TEST_F(HunkOps, AHunkIndexPastTheEndFailsAndChangesNothing) {
    // Every case runs against the same state: file.txt's three unstaged hunks from the fixture, a
    // deleted doomed.txt and a staged added.txt.
    repo.commit_file("doomed.txt", "a\nb\n", "doomed");
    repo.remove("doomed.txt");
    repo.write("added.txt", "new\n");
    repo.git({"add", "added.txt"});
    struct Case {
        const char* name;
        std::function<Status(const TestRepo&)> operation;
        std::string expected;
    };
    const Case cases[] = {
        {"stage", [](const auto& r) { return stage(r, "file.txt", 3); },
         "hunk 3 not found for file.txt"},
        {"unstage", [](const auto& r) { return unstage(r, "added.txt", 1); },
         "hunk 1 not found for added.txt"},
        {"discard", [](const auto& r) { return discard(r, "file.txt", 3); },
         "hunk 3 not found for file.txt"},
        {"stage deletion", [](const auto& r) { return stage(r, "doomed.txt", 1); },
         "hunk 1 not found for doomed.txt"},
        {"discard deletion", [](const auto& r) { return discard(r, "doomed.txt", 1); },
         "hunk 1 not found for doomed.txt"},
        {"unchanged file", [](const auto& r) { return stage(r, "missing.txt", 0); },
         "hunk 0 not found for missing.txt"},
    };
    // Each case compares the index and status before and after, and checks that no discard brought
    // doomed.txt back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = index_and_status(repo);
        EXPECT_EQ(failure_text(c.operation(repo)), c.expected);
        EXPECT_EQ(index_and_status(repo), before);
        EXPECT_FALSE(std::filesystem::exists(repo.path() / "doomed.txt"));
    }
}

// The reproduction: the diff showed one hunk (line 15); an editor then changed line 2, which
// became hunk 0. A press on the hunk shown at 0 must not revert the new edit.
TEST_F(HunkOps, AHunkThatChangedSinceItWasShownIsRefusedAndNothingIsWritten) {
    repo.write("file.txt", numbered(only(1)));
    const HunkTarget unstaged = shown_target(repo, "file.txt", 0, false);
    repo.git({"add", "file.txt"});
    const HunkTarget staged = shown_target(repo, "file.txt", 0, true);
    repo.git({"reset", "-q"});
    repo.write("file.txt", numbered({true, true, false}));
    repo.git({"add", "file.txt"});
    repo.write("file.txt", numbered({true, true, true}));
    // Staged: lines 2 and 15; unstaged: line 28. Each shown hunk 0 is now another hunk.
    const HunkTarget stale_unstaged = unstaged;
    const std::string before = index_and_status(repo);
    const std::string text_before = repo.read("file.txt");
    // All three operations run while the list is built, before any check, so the state compared
    // afterwards has been through every refusal.
    for (const auto& [name, result] :
         {std::pair{"discard", discard_hunk(path_of(repo), stale_unstaged)},
          std::pair{"stage", apply_hunk(path_of(repo), stale_unstaged, false)},
          std::pair{"unstage", apply_hunk(path_of(repo), staged, true)}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failure_text(result), "file.txt changed since it was shown");
    }
    EXPECT_EQ(index_and_status(repo), before);
    EXPECT_EQ(repo.read("file.txt"), text_before);
}

// The staged diff shows a rename with its edits; unstaging one edit keeps the rename staged.
TEST_F(HunkOps, UnstagingAHunkOfAStagedRenameKeepsTheRename) {
    repo.git({"mv", "file.txt", "moved.txt"});
    repo.write("moved.txt", numbered({true, false, true}));
    repo.git({"add", "moved.txt"});
    const HunkTarget first = shown_target(repo, "moved.txt", 0, true);
    ASSERT_EQ(first.old_path, "file.txt");

    const Status unstaged = apply_hunk(path_of(repo), first, true);
    ASSERT_TRUE(unstaged) << unstaged.error().full_text();
    EXPECT_EQ(repo.git({"show", ":moved.txt"}), numbered({false, false, true}));
    EXPECT_EQ(repo.git({"ls-files"}), "moved.txt\n");
    EXPECT_EQ(repo.git({"diff", "--cached", "-M", "--name-status"}).substr(0, 1), "R");
    EXPECT_EQ(repo.read("moved.txt"), numbered({true, false, true}));
}

// Only the hunk's lines move: a mode change stays where it was, as git add -p leaves it.
TEST_F(HunkOps, AModeChangeStaysOutOfHunkMoves) {
    repo.write("file.txt", numbered(all_changed));
    // The executable bit gives the unstaged diff a mode change alongside the three hunks.
    ASSERT_EQ(::chmod((repo.path() / "file.txt").c_str(), 0755), 0);
    ASSERT_TRUE(stage(repo, "file.txt", 0));
    EXPECT_EQ(repo.git({"ls-files", "--stage", "file.txt"}).substr(0, 6), "100644");
    EXPECT_EQ(repo.git({"show", ":file.txt"}), numbered(only(0)));

    ASSERT_TRUE(discard(repo, "file.txt", 0)); // line 15: hunk 0 once line 2 is staged
    struct stat seen {};
    ASSERT_EQ(::stat((repo.path() / "file.txt").c_str(), &seen), 0);
    // The discard rewrote the file's lines but left its mode at 0755.
    EXPECT_EQ(seen.st_mode & 0777, 0755u);
    EXPECT_EQ(repo.read("file.txt"), numbered({true, false, true}));

    repo.git({"add", "file.txt"});
    ASSERT_TRUE(unstage(repo, "file.txt", 0));
    EXPECT_EQ(repo.git({"ls-files", "--stage", "file.txt"}).substr(0, 6), "100755");
    EXPECT_EQ(repo.git({"show", ":file.txt"}), numbered({false, false, true}));
}

TEST_F(HunkOps, AChangedSymbolicLinkStagesAndDiscardsAsALink) {
    // A link's stored content is its target text. Changing the target gives a one-hunk diff, and
    // the index mode must stay 120000.
    const std::filesystem::path link = repo.path() / "link";
    std::filesystem::create_symlink("first-target", link);
    repo.git({"add", "link"});
    repo.git({"commit", "-q", "-m", "link"});
    std::filesystem::remove(link);
    std::filesystem::create_symlink("second-target", link);

    ASSERT_TRUE(stage(repo, "link", 0));
    EXPECT_EQ(repo.git({"ls-files", "--stage", "link"}).substr(0, 6), "120000");
    EXPECT_EQ(repo.git({"show", ":link"}), "second-target");
    repo.git({"reset", "-q"});

    // After the reset the index holds first-target again, so discarding hunk 0 must recreate a
    // link to it rather than a regular file holding the text.
    const Status discarded = discard(repo, "link", 0);
    ASSERT_TRUE(discarded) << discarded.error().full_text();
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "first-target");
    EXPECT_EQ(repo.git({"status", "--porcelain", "--", "link"}), "");
}

// The index holds LF endings and the working tree CRLF: a reverted hunk is written back in the
// working tree's form, and the other lines keep theirs.
TEST_F(HunkOps, DiscardingAHunkWritesTheWorkingTreeLineEndings) {
    // Replaces every line feed with a carriage return and line feed.
    const auto crlf = [](std::string text) {
        std::string out;
        for (char c : text)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    // With autocrlf the committed LF lines compare equal to their CRLF form in the working tree,
    // so the diff shows only the three changes.
    repo.git({"config", "core.autocrlf", "true"});
    repo.write("file.txt", crlf(numbered(all_changed)));

    const Status discarded = discard(repo, "file.txt", 1);
    ASSERT_TRUE(discarded) << discarded.error().full_text();
    EXPECT_EQ(repo.read("file.txt"), crlf(numbered(all_but(1))));
    // Staging hunk 0 afterwards must put the insertion into the index with LF endings.
    ASSERT_TRUE(stage(repo, "file.txt", 0));
    EXPECT_EQ(repo.git({"show", ":file.txt"}), numbered(only(0)));
}

// The last line has no line feed on either side, and the first line is the one changed.
TEST_F(HunkOps, TheFirstAndALastLineWithoutLineFeedMoveExactly) {
    // Ten lines leave enough unchanged lines between the first and the last for git to show two
    // hunks: a to A as hunk 0 and j to J as hunk 1.
    repo.commit_file("edge.txt", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj", "edge");
    repo.write("edge.txt", "A\nb\nc\nd\ne\nf\ng\nh\ni\nJ");
    ASSERT_TRUE(stage(repo, "edge.txt", 1));
    EXPECT_EQ(repo.git({"show", ":edge.txt"}), "a\nb\nc\nd\ne\nf\ng\nh\ni\nJ");
    ASSERT_TRUE(discard(repo, "edge.txt", 0));
    EXPECT_EQ(repo.read("edge.txt"), "a\nb\nc\nd\ne\nf\ng\nh\ni\nJ");
    // After J is staged and A is discarded, the working tree equals the index, so only the staged
    // change remains.
    EXPECT_EQ(repo.git({"status", "--porcelain", "--", "edge.txt"}), "M  edge.txt\n");
}

// Another process holds the index: nothing is written, and the error names the lock.
TEST_F(HunkOps, AHeldIndexLockRefusesEveryHunkMove) {
    // With the full change staged and the file back to its committed text, the staged diff has
    // hunk 0 and the unstaged diff has its reverse.
    repo.git({"add", "file.txt"});
    repo.write("file.txt", numbered(unchanged));
    const HunkTarget staged = shown_target(repo, "file.txt", 0, true);
    const HunkTarget unstaged = shown_target(repo, "file.txt", 0, false);
    // The empty index.lock is created after both targets were taken and holds the index as another
    // process would.
    repo.write(".git/index.lock", "");
    const std::string before = repository_state(repo);
    for (const Status& result :
         {apply_hunk(path_of(repo), unstaged, false), apply_hunk(path_of(repo), staged, true),
          discard_hunk(path_of(repo), unstaged)}) {
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().text().find("index.lock"), std::string::npos)
            << result.error().full_text();
    }
    EXPECT_EQ(repository_state(repo), before);
}

// A path is a name, not a pattern: "f*.txt" moves its own hunk and never file.txt's.
TEST_F(HunkOps, APathWithGlobCharactersIsTakenLiterally) {
    // The file's name is a glob that matches file.txt, which still has all three changes from the
    // fixture.
    repo.commit_file("f*.txt", numbered(unchanged), "glob");
    repo.write("f*.txt", numbered(only(1)));
    ASSERT_TRUE(stage(repo, "f*.txt", 0));
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-only"}), "f*.txt\n");
    repo.write("f*.txt", numbered(all_changed));
    ASSERT_TRUE(discard(repo, "f*.txt", 0));
    EXPECT_EQ(repo.read("f*.txt"), numbered({false, true, true}));
    EXPECT_EQ(repo.read("file.txt"), numbered(all_changed));
}

// No commit exists, so the staged file is compared with the empty tree, and unstaging its only
// hunk leaves it untracked again.
TEST(HunkOpsUnborn, UnstagingAHunkComparesWithTheEmptyTree) {
    const TestRepo repo("unborn-hunk");
    repo.write("first.txt", "one\ntwo\n");
    repo.git({"add", "first.txt"});
    ASSERT_TRUE(unstage(repo, "first.txt", 0));
    EXPECT_EQ(porcelain(repo), "?? first.txt\n");
}

} // namespace
} // namespace git_client
