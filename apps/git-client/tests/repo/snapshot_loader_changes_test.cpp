// Snapshot loader: discovery, working directory and the change lists with their diffs,
// checked against `git status --porcelain=v2 -uall` and `git diff [--cached] --numstat`.
#include "repo/diff_parser.hpp"
#include "repo/snapshot_loader.hpp"
#include "repo/snapshot_reference.hpp"
#include "repo/snapshot_steps.hpp"
#include "support/sandbox.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace git_client {
namespace {

using testing::cli_numstat;
using testing::cli_status;
using testing::snapshot_counts;
using testing::snapshot_status;
using testing::TestRepo;

LoadedRepository must_load(const TestRepo& repo) {
    auto loaded = load(repo.path().string());
    if (!loaded) {
        ADD_FAILURE() << "no repository loaded at " << repo.path();
        return {};
    }
    return std::move(*loaded);
}

std::string canonical_text(const std::filesystem::path& path) {
    return std::filesystem::canonical(path).string();
}

// The status lists and both numstats agree with the CLI; every listed entry has its diff.
void expect_matches_cli(const TestRepo& repo, const LoadedRepository& loaded) {
    const RepoSnapshot& snapshot = loaded.snapshot;
    EXPECT_EQ(snapshot_status(snapshot), cli_status(repo));
    EXPECT_EQ(snapshot_counts(snapshot.staged), cli_numstat(repo, true));
    // `git diff` leaves untracked files out; the loader's working-tree diff includes them.
    EXPECT_EQ(snapshot_counts(snapshot.unstaged), cli_numstat(repo, false));
    for (const auto& [list, staged] :
         {std::pair{&snapshot.staged, true}, std::pair{&snapshot.unstaged, false},
          std::pair{&snapshot.untracked, false}}) {
        for (const ChangeEntry& entry : *list) {
            const auto diff = loaded.diffs.find({entry.path, staged});
            ASSERT_NE(diff, loaded.diffs.end()) << entry.path << " staged=" << staged;
            EXPECT_EQ(added_count(diff->second), entry.additions) << entry.path;
            EXPECT_EQ(deleted_count(diff->second), entry.deletions) << entry.path;
        }
    }
}

ChangeEntry entry(std::string path, ChangeArea area, ChangeKind kind, uint32_t additions = 0,
                  uint32_t deletions = 0, std::optional<std::string> old_path = std::nullopt) {
    return {std::move(path), std::move(old_path), additions, deletions, area, kind};
}

// --- discovery and the working directory ---

TEST(SnapshotLoader, NotARepositoryIsAbsent) {
    const auto plain = testing::make_temp_dir("plain");
    EXPECT_FALSE(load(plain.string()).has_value());
    EXPECT_FALSE(working_directory_of(plain.string()).has_value());
    EXPECT_FALSE(load((plain / "missing").string()).has_value());
    EXPECT_FALSE(working_directory_of((plain / "missing").string()).has_value());
}

TEST(SnapshotLoader, DiscoversFromASubdirectoryOrTheGitDirectory) {
    const TestRepo repo("discover");
    repo.commit_file("src/deep/file.txt", "x\n", "first");
    const std::string workdir = canonical_text(repo.path());

    for (const auto& start : {repo.path(), repo.path() / "src" / "deep", repo.path() / ".git"}) {
        SCOPED_TRACE(start.string());
        const auto loaded = load(start.string());
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(loaded->snapshot.workdir, workdir); // no trailing '/'
        EXPECT_EQ(loaded->snapshot.name, repo.path().filename().string());
        EXPECT_EQ(loaded->snapshot.head, "main");
        EXPECT_EQ(working_directory_of(start.string()), workdir);
    }
}

TEST(SnapshotLoader, WorkdirTextAndName) {
    using snapshot_steps::repository_name;
    using snapshot_steps::without_trailing_slash;
    EXPECT_EQ(without_trailing_slash("/home/me/project/"), "/home/me/project");
    EXPECT_EQ(without_trailing_slash("/home/me/project"), "/home/me/project");
    EXPECT_EQ(without_trailing_slash("/"), "/"); // the filesystem root keeps its slash
    EXPECT_EQ(repository_name("/home/me/project"), "project");
    EXPECT_EQ(repository_name("/"), "repository");
    EXPECT_EQ(repository_name(""), "repository");
}

TEST(SnapshotLoader, BareRepositoryHasNoWorkdirButHistory) {
    const TestRepo bare("bare", true);
    const auto ids = testing::fast_import(bare, {{"one"}, {"two", 1'000'000'100, {1}}});
    const auto loaded = load(bare.path().string());
    ASSERT_TRUE(loaded.has_value());
    const RepoSnapshot& s = loaded->snapshot;
    EXPECT_EQ(s.name, "");
    EXPECT_EQ(s.workdir, "");
    EXPECT_EQ(s.head, "main");
    EXPECT_TRUE(s.staged.empty());
    EXPECT_TRUE(s.unstaged.empty());
    EXPECT_TRUE(s.untracked.empty());
    EXPECT_TRUE(loaded->diffs.empty());
    EXPECT_EQ(testing::history_ids(s), (std::vector<std::string>{ids[1], ids[0]}));
    EXPECT_EQ(s.graph_width, 1u);
    EXPECT_FALSE(working_directory_of(bare.path().string()).has_value());
}

// --- change lists ---

TEST(SnapshotLoader, FreshRepositoryWithoutCommits) {
    const TestRepo repo("fresh");
    repo.write("a.txt", "one\ntwo\n");
    repo.write("dir/b.txt", "three\n");
    repo.git({"add", "a.txt", "dir/b.txt"});
    repo.write("loose.txt", "untracked\n");

    const LoadedRepository loaded = must_load(repo);
    const RepoSnapshot& s = loaded.snapshot;
    EXPECT_EQ(s.head, "(no commits yet)");
    EXPECT_EQ(s.staged, (std::vector<ChangeEntry>{
                            entry("a.txt", ChangeArea::Staged, ChangeKind::Added, 2, 0),
                            entry("dir/b.txt", ChangeArea::Staged, ChangeKind::Added, 1, 0),
                        }));
    EXPECT_TRUE(s.unstaged.empty());
    EXPECT_EQ(s.untracked, (std::vector<ChangeEntry>{entry("loose.txt", ChangeArea::Untracked,
                                                           ChangeKind::Untracked, 1, 0)}));
    EXPECT_TRUE(s.history.empty());
    EXPECT_TRUE(s.branches.empty()); // the unborn branch has no reference yet
    EXPECT_EQ(s.graph_width, 1u);
    EXPECT_TRUE(loaded.diffs.at({"a.txt", true}).is_new);
    EXPECT_TRUE(loaded.diffs.at({"loose.txt", false}).is_new);
    expect_matches_cli(repo, loaded);
}

TEST(SnapshotLoader, StagedAndModifiedAgainHasTwoEntriesAndTwoDiffs) {
    const TestRepo repo("twice");
    repo.commit_file("f.txt", "1\n2\n3\n", "base");
    repo.commit_file("gone.txt", "bye\n", "to delete");
    repo.write("f.txt", "1\n2 staged\n3\n");
    repo.git({"add", "f.txt"});
    repo.write("f.txt", "1\n2 staged\n3\n4 unstaged\n5 unstaged\n");
    repo.remove("gone.txt");

    const LoadedRepository loaded = must_load(repo);
    const RepoSnapshot& s = loaded.snapshot;
    EXPECT_EQ(s.staged, (std::vector<ChangeEntry>{
                            entry("f.txt", ChangeArea::Staged, ChangeKind::Modified, 1, 1)}));
    EXPECT_EQ(s.unstaged, (std::vector<ChangeEntry>{
                              entry("f.txt", ChangeArea::Unstaged, ChangeKind::Modified, 2, 0),
                              entry("gone.txt", ChangeArea::Unstaged, ChangeKind::Deleted, 0, 1),
                          }));
    const FileDiff& staged = loaded.diffs.at({"f.txt", true});
    const FileDiff& unstaged = loaded.diffs.at({"f.txt", false});
    EXPECT_NE(staged, unstaged);
    EXPECT_EQ(staged.hunks.size(), 1u);
    EXPECT_TRUE(loaded.diffs.at({"gone.txt", false}).is_deleted);
    EXPECT_EQ(loaded.diffs.size(), 3u);
    expect_matches_cli(repo, loaded);
}

TEST(SnapshotLoader, UntrackedDirectoriesAreRecursed) {
    const TestRepo repo("untracked");
    repo.commit_file("tracked.txt", "t\n", "base");
    repo.write("new/a.txt", "a\n");
    repo.write("new/deeper/b.txt", "b\nb\n");
    repo.write("new/deeper/deepest/c.txt", "c\n");

    const LoadedRepository loaded = must_load(repo);
    const RepoSnapshot& s = loaded.snapshot;
    EXPECT_EQ(
        s.untracked,
        (std::vector<ChangeEntry>{
            entry("new/a.txt", ChangeArea::Untracked, ChangeKind::Untracked, 1, 0),
            entry("new/deeper/b.txt", ChangeArea::Untracked, ChangeKind::Untracked, 2, 0),
            entry("new/deeper/deepest/c.txt", ChangeArea::Untracked, ChangeKind::Untracked, 1, 0),
        }));
    for (const ChangeEntry& e : s.untracked) {
        const FileDiff& diff = loaded.diffs.at({e.path, false});
        EXPECT_TRUE(diff.is_new) << e.path;
        EXPECT_EQ(diff.hunks.size(), 1u) << e.path;
    }
    expect_matches_cli(repo, loaded);
}

TEST(SnapshotLoader, MixedChangesMatchTheCli) {
    const TestRepo repo("mixed");
    repo.write("keep.txt", "k\n");
    repo.write("mod.txt", "a\nb\nc\nd\ne\n");
    repo.write("del.txt", "x\ny\n");
    repo.write("unstage-del.txt", "z\n");
    repo.write("sub/dir/both.txt", "1\n");
    repo.git({"add", "."});
    repo.git({"commit", "-q", "-m", "base"});

    repo.write("mod.txt", "a\nB\nc\nd\ne\nf\n");
    repo.git({"add", "mod.txt"});
    repo.git({"rm", "-q", "del.txt"});
    repo.remove("unstage-del.txt");
    repo.write("added.txt", "new\nfile\n");
    repo.git({"add", "added.txt"});
    repo.write("added.txt", "new\nfile\nchanged after add\n");
    repo.write("sub/dir/both.txt", "1\n2\n");
    repo.write("sub/other/u.txt", "u\n");
    repo.git({"rm", "-q", "--cached", "keep.txt"}); // deleted in the index, untracked on disk

    const LoadedRepository loaded = must_load(repo);
    expect_matches_cli(repo, loaded);
    EXPECT_EQ(loaded.snapshot.staged.size(), 4u);
    EXPECT_EQ(loaded.snapshot.unstaged.size(), 3u);
    EXPECT_EQ(loaded.snapshot.untracked.size(), 2u);
}

// A rename in the index is one staged entry under the new path; its diff is keyed by the new path
// as well, like `git diff --cached` shows it.
TEST(SnapshotLoader, IndexRenameIsOneEntryUnderTheNewPath) {
    const TestRepo repo("rename");
    std::string lines;
    for (int i = 1; i <= 20; ++i)
        lines += "line " + std::to_string(i) + "\n";
    repo.write("a.txt", lines);
    repo.write("plain-old.txt", "same\ncontent\nhere\n");
    repo.git({"add", "."});
    repo.git({"commit", "-q", "-m", "base"});
    repo.git({"mv", "plain-old.txt", "plain-new.txt"}); // a pure rename
    repo.git({"mv", "a.txt", "b.txt"});                 // a rename with an edit
    repo.write("b.txt", lines + "line 21\n");
    repo.git({"add", "b.txt"});
    repo.write("b.txt", lines + "line 21\nline 22\n"); // and an unstaged edit of the new path

    const LoadedRepository loaded = must_load(repo);
    const RepoSnapshot& s = loaded.snapshot;
    EXPECT_EQ(s.staged, (std::vector<ChangeEntry>{
                            entry("b.txt", ChangeArea::Staged, ChangeKind::Renamed, 1, 0, "a.txt"),
                            entry("plain-new.txt", ChangeArea::Staged, ChangeKind::Renamed, 0, 0,
                                  "plain-old.txt"),
                        }));
    EXPECT_EQ(s.unstaged, (std::vector<ChangeEntry>{
                              entry("b.txt", ChangeArea::Unstaged, ChangeKind::Modified, 1, 0)}));
    EXPECT_FALSE(loaded.diffs.contains({"a.txt", true}));
    EXPECT_FALSE(loaded.diffs.contains({"plain-old.txt", true}));

    const FileDiff& pure = loaded.diffs.at({"plain-new.txt", true});
    EXPECT_TRUE(pure.hunks.empty());
    std::vector<std::string> header;
    for (const DiffLine& line : pure.lines)
        header.push_back(line.text);
    EXPECT_EQ(header, (std::vector<std::string>{
                          "diff --git a/plain-old.txt b/plain-new.txt", "similarity index 100%",
                          "rename from plain-old.txt", "rename to plain-new.txt"}));
    const FileDiff& edited = loaded.diffs.at({"b.txt", true});
    EXPECT_FALSE(edited.is_new);
    ASSERT_EQ(edited.hunks.size(), 1u);
    expect_matches_cli(repo, loaded);
}

// The staged diff finds renames as status does, whatever diff.renames says.
TEST(SnapshotLoader, IndexRenameIgnoresDiffRenamesConfig) {
    const TestRepo repo("rename-config");
    repo.commit_file("a.txt", "one\ntwo\nthree\n", "base");
    repo.git({"config", "diff.renames", "false"});
    repo.git({"mv", "a.txt", "b.txt"});
    const LoadedRepository loaded = must_load(repo);
    ASSERT_EQ(loaded.snapshot.staged.size(), 1u);
    EXPECT_EQ(loaded.snapshot.staged[0].old_path, "a.txt");
    EXPECT_TRUE(loaded.diffs.contains({"b.txt", true}));
    EXPECT_FALSE(loaded.diffs.contains({"a.txt", true}));
}

// libgit2 pairs a deleted tracked file with a similar untracked one (status flag 0x191 asks for
// index-to-workdir renames); git status lists them as a deletion and an untracked file instead.
// git does not pair a file deleted from the working tree with a similar untracked one: each keeps
// its own entry, so that staging both stages the rename and neither side is lost.
TEST(SnapshotLoader, WorkingTreeRenameIsADeletionAndAnUntrackedFile) {
    const TestRepo repo("wt-rename");
    repo.write("c.txt", "1\n2\n3\n4\n5\n6\n");
    repo.write("e.txt", "a\nb\nc\nd\ne\nf\ng\nh\n");
    repo.git({"add", "."});
    repo.git({"commit", "-q", "-m", "base"});
    std::filesystem::rename(repo.path() / "c.txt", repo.path() / "d.txt");
    repo.remove("e.txt");
    repo.write("f.txt", "a\nb\nc\nd\ne\nf\ng\nh\ni\n"); // renamed and edited

    const LoadedRepository loaded = must_load(repo);
    const RepoSnapshot& s = loaded.snapshot;
    EXPECT_TRUE(s.staged.empty());
    EXPECT_EQ(s.unstaged, (std::vector<ChangeEntry>{
                              entry("c.txt", ChangeArea::Unstaged, ChangeKind::Deleted, 0, 6),
                              entry("e.txt", ChangeArea::Unstaged, ChangeKind::Deleted, 0, 8),
                          }));
    EXPECT_EQ(s.untracked, (std::vector<ChangeEntry>{
                               entry("d.txt", ChangeArea::Untracked, ChangeKind::Untracked, 6, 0),
                               entry("f.txt", ChangeArea::Untracked, ChangeKind::Untracked, 9, 0),
                           }));
    EXPECT_TRUE(loaded.diffs.at({"c.txt", false}).is_deleted);
    EXPECT_TRUE(loaded.diffs.at({"f.txt", false}).is_new);
    EXPECT_EQ(snapshot_status(s), cli_status(repo));
}

// A conflicted path is listed once, as an unstaged conflicted entry, with no staged side.
TEST(SnapshotLoader, ConflictAfterAFailedMerge) {
    const TestRepo repo("conflict");
    repo.commit_file("f.txt", "base\n", "base");
    repo.commit_file("gone.txt", "g\n", "to be deleted on main");
    repo.git({"checkout", "-q", "-b", "side"});
    repo.commit_file("f.txt", "side\n", "side edit");
    repo.commit_file("gone.txt", "g edited\n", "side edits what main deletes");
    repo.commit_file("side-only.txt", "s\n", "side file");
    repo.git({"checkout", "-q", "main"});
    repo.commit_file("f.txt", "main\n", "main edit");
    repo.git({"rm", "-q", "gone.txt"});
    repo.git({"commit", "-q", "-m", "delete"});
    EXPECT_NE(repo.try_git({"merge", "-q", "side"}).status, 0);

    const LoadedRepository loaded = must_load(repo);
    const RepoSnapshot& s = loaded.snapshot;
    // The counts are those of the working file against the side of the branch merged into.
    EXPECT_EQ(s.unstaged, (std::vector<ChangeEntry>{
                              entry("f.txt", ChangeArea::Unstaged, ChangeKind::Conflicted, 4, 0),
                              entry("gone.txt", ChangeArea::Unstaged, ChangeKind::Conflicted, 1, 0),
                          }));
    EXPECT_EQ(s.staged, (std::vector<ChangeEntry>{
                            entry("side-only.txt", ChangeArea::Staged, ChangeKind::Added, 1, 0)}));
    EXPECT_TRUE(s.untracked.empty());
    EXPECT_EQ(badge(s.unstaged[0].kind), "!");
    EXPECT_FALSE(loaded.diffs.contains({"f.txt", true}));
    // The conflict is readable: the markers and both sides, the working file's lines numbered.
    std::vector<std::pair<DiffLineKind, std::string>> code;
    for (const DiffLine& line : loaded.diffs.at({"f.txt", false}).lines)
        if (line.kind == DiffLineKind::Added || line.kind == DiffLineKind::Context)
            code.emplace_back(line.kind, line.text);
    EXPECT_EQ(code, (std::vector<std::pair<DiffLineKind, std::string>>{
                        {DiffLineKind::Added, "<<<<<<< HEAD"},
                        {DiffLineKind::Context, "main"},
                        {DiffLineKind::Added, "======="},
                        {DiffLineKind::Added, "side"},
                        {DiffLineKind::Added, ">>>>>>> side"},
                    }));
    EXPECT_EQ(loaded.diffs.at({"f.txt", false}).lines.front().text, "diff --cc f.txt");
    EXPECT_EQ(snapshot_status(s), cli_status(repo));
}

} // namespace
} // namespace git_client
