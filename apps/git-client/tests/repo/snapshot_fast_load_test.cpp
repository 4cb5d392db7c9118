// The load against the reference load (libgit2's status list, revwalk and tag listing): the same
// --snapshot text, byte for byte, on repositories that exercise every reading shortcut.
#include "core/git_handles.hpp"
#include "repo/snapshot_reference.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace git_client {
namespace {

using testing::TestRepo;

std::string numbered_lines(int count, const std::string& tag = "") {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + tag + "\n";
    return text;
}

// Commits five files on the current branch. Every scenario that does not import a history or start
// unborn builds on it.
void base_commit(const TestRepo& repo) {
    repo.write("a.txt", numbered_lines(20));
    repo.write("tiny.txt", "x\n");
    repo.write("moved.txt", numbered_lines(12, " moved"));
    repo.write("link-target.txt", "target\n");
    repo.write("dir/inner.txt", numbered_lines(5));
    repo.git({"add", "."});
    repo.git({"commit", "-q", "-m", "base"});
}

// Nested directories, so that the index's cache tree has levels to leave unread.
void nested_commit(const TestRepo& repo) {
    // Adds two nested trees, src and docs, on top of the base commit, giving the index's cache
    // tree more than one level.
    base_commit(repo);
    repo.write("src/a/b/c.txt", numbered_lines(8));
    repo.write("src/a/d.txt", "d\n");
    repo.write("src/e/f.txt", numbered_lines(9, " f"));
    repo.write("docs/guide/x.md", "x\n");
    repo.write("docs/y.md", "y\n");
    repo.git({"add", "."});
    repo.git({"commit", "-q", "-m", "nested"});
}

// Deep edits, a removed and an added directory, a rename across directories and a file that
// became a directory, all staged.
void stage_nested_changes(const TestRepo& repo) {
    repo.write("src/a/b/c.txt", numbered_lines(9));
    repo.git({"add", "src/a/b/c.txt"});
    // Removes a whole committed directory from both the index and the working tree, so one subtree
    // of the cache tree disappears.
    repo.git({"rm", "-q", "-r", "docs/guide"});
    repo.write("src/new/deep/n.txt", "n\n");
    repo.git({"add", "src/new"});
    // Moves a file across directories. This leaves src/e with no entries, so that directory
    // disappears from the index as well.
    repo.git({"mv", "src/e/f.txt", "src/a/f2.txt"});
    // tiny.txt has to leave the working tree before the next write can create a directory of the
    // same name.
    repo.git({"rm", "-q", "tiny.txt"});
    repo.write("tiny.txt/inside.txt", "inside\n");
    repo.git({"add", "tiny.txt"});
    // Left unstaged and written after all the adds, so this path is listed as an unstaged change
    // next to the staged ones.
    repo.write("src/a/d.txt", "unstaged\n");
}

// One repository state to load. Only SameSnapshotAsTheReference reads `bare`, and it passes the
// flag to TestRepo's constructor.
struct Scenario {
    const char* name;
    std::function<void(const TestRepo&)> build;
    bool bare = false;
};

// Each scenario runs in a fresh repository of its own.
const Scenario scenarios[] = {
    {"renames in the index and the working tree",
     [](const TestRepo& repo) {
         base_commit(repo);
         // A staged rename that also changes the content (21 lines against 20), followed by an
         // unstaged edit of the new path.
         repo.git({"mv", "a.txt", "b.txt"});
         repo.write("b.txt", numbered_lines(21));
         repo.git({"add", "b.txt"});
         repo.write("b.txt", numbered_lines(22)); // and an unstaged edit of the new path
         // Renamed with the filesystem and not git, so each pair shows up only as a deleted
         // tracked file and a new untracked one.
         std::filesystem::rename(repo.path() / "moved.txt", repo.path() / "moved-away.txt");
         std::filesystem::rename(repo.path() / "tiny.txt", repo.path() / "tiny-too.txt");
     }},
    {"type changes",
     [](const TestRepo& repo) {
         base_commit(repo);
         // A tracked file replaced by a symlink in the working tree alone, which gives an unstaged
         // type change.
         repo.remove("link-target.txt");
         std::filesystem::create_symlink("a.txt", repo.path() / "link-target.txt");
         repo.remove("tiny.txt"); // staged as a symlink, then a file again in the working tree
         std::filesystem::create_symlink("a.txt", repo.path() / "tiny.txt");
         repo.git({"add", "tiny.txt"});
         repo.remove("tiny.txt");
         repo.write("tiny.txt", "a file again\n");
     }},
    {"type change next to a rename source",
     [](const TestRepo& repo) {
         base_commit(repo);
         // moved.txt turns into a symlink, while its committed content reappears untracked under
         // new-home.txt.
         repo.remove("moved.txt");
         std::filesystem::create_symlink("a.txt", repo.path() / "moved.txt");
         repo.write("new-home.txt", numbered_lines(12, " moved"));
     }},
    {"conflicts",
     [](const TestRepo& repo) {
         base_commit(repo);
         repo.git({"checkout", "-q", "-b", "side"});
         // a.txt is edited differently on each branch, and tiny.txt is deleted on side but changed
         // on main, so the merge stops on two conflicts.
         repo.write("a.txt", numbered_lines(20, " side"));
         repo.remove("tiny.txt");
         repo.git({"commit", "-q", "-am", "side"});
         repo.git({"checkout", "-q", "main"});
         repo.write("a.txt", numbered_lines(20, " main"));
         repo.write("tiny.txt", "changed on main\n");
         repo.git({"commit", "-q", "-am", "main"});
         (void)repo.try_git({"merge", "-q", "side"});
         repo.write("after-merge.txt", "untracked\n");
     }},
    {"ignored and untracked directories",
     [](const TestRepo& repo) {
         base_commit(repo);
         // build/ and notes.log are ignored, fresh/ is an untracked directory nested three levels
         // deep, and dir/ holds both a modified tracked file and a new untracked one.
         repo.write(".gitignore", "build/\n*.log\n");
         repo.write("build/out/a.o", "object\n");
         repo.write("notes.log", "ignored\n");
         repo.write("fresh/deeper/deepest/c.txt", "c\n");
         repo.write("fresh/a.txt", numbered_lines(3));
         repo.write("dir/new-beside-tracked.txt", "n\n");
         repo.write("dir/inner.txt", numbered_lines(6));
     }},
    {"merges, tags, stashes and a detached head",
     [](const TestRepo& repo) {
         base_commit(repo);
         repo.git({"tag", "-a", "v1", "-m", "release one"});
         repo.git({"checkout", "-q", "-b", "feature"});
         repo.commit_file("f.txt", "f\n", "feature");
         repo.git({"tag", "light"});
         repo.git({"checkout", "-q", "main"});
         repo.commit_file("m.txt", "m\n", "main");
         repo.git({"merge", "-q", "--no-ff", "-m", "merge", "feature"});
         repo.git({"tag", "-a", "v2", "-m", "two"});
         repo.git({"pack-refs", "--all"}); // peeled values in packed-refs
         // Created after pack-refs, so tags are read from both packed-refs and loose files.
         repo.git({"tag", "-a", "loose", "-m", "not packed", "HEAD~1"});
         repo.write("a.txt", "stashed\n");
         repo.git({"stash", "-q"});
         // The stash is taken first, and then HEAD is detached one commit back from the merge.
         repo.git({"checkout", "-q", "--detach", "HEAD~1"});
     }},
    {"tags of every kind beside a commit-graph",
     [](const TestRepo& repo) {
         base_commit(repo);
         repo.git({"tag", "-a", "annotated", "-m", "on a commit"});
         repo.git({"tag", "light"});
         // Tags that point at a tree and at another tag, next to a tag on a commit.
         repo.git({"tag", "-a", "on-tree", "-m", "a tree", "HEAD^{tree}"});
         repo.git({"tag", "-a", "nested", "-m", "a tag of a tag", "annotated"});
         // The graph and the packed refs are written before the next commit, so that commit and
         // the two tags after it are outside both.
         repo.git({"commit-graph", "write", "--reachable"});
         repo.git({"pack-refs", "--all"});
         repo.commit_file("after.txt", "after\n", "newer than the graph");
         repo.git({"tag", "loose-light"});
         repo.git({"tag", "-a", "loose-annotated", "-m", "not packed"});
     }},
    {"unborn branch with a staged file",
     [](const TestRepo& repo) {
         // No commit is made: the branch stays unborn, a.txt is staged and b.txt is untracked.
         repo.write("a.txt", "one\n");
         repo.git({"add", "a.txt"});
         repo.write("b.txt", "untracked\n");
     }},
    {"bare", [](const TestRepo& repo) { testing::import_tangled_history(repo, 50); }, true},
    {"a thousand commits with a commit-graph",
     [](const TestRepo& repo) {
         testing::import_tangled_history(repo, 1000);
         repo.git({"commit-graph", "write", "--reachable"});
         repo.write("dirty.txt", "untracked\n");
     }},
    {"a split commit-graph chain and newer commits",
     [](const TestRepo& repo) {
         // The chain is written in two layers, the second with --split=no-merge so that it is kept
         // as its own layer. The scenario's name says that newer commits come after the chain.
         const auto ids = testing::import_tangled_history(repo, 1000);
         testing::write_commit_graph_of(repo, ids[499], {"--split"});
         testing::write_commit_graph_of(repo, ids[899], {"--split=no-merge"});
     }},
    {"a corrupt commit-graph",
     [](const TestRepo& repo) {
         testing::import_tangled_history(repo, 1000);
         repo.git({"commit-graph", "write", "--reachable"});
         const auto file = repo.path() / ".git" / "objects" / "info" / "commit-graph";
         // Cuts the last 7 bytes off the graph file. The load still has to match the reference.
         std::filesystem::resize_file(file, std::filesystem::file_size(file) - 7);
     }},
};

// Each of these stages changes under the nested trees, where the index's cache tree is involved.
const Scenario cache_tree_scenarios[] = {
    {"staged changes deep in a tree git keeps a cache tree of",
     [](const TestRepo& repo) {
         nested_commit(repo);
         stage_nested_changes(repo);
     }},
    {"an index of version 4",
     [](const TestRepo& repo) {
         nested_commit(repo);
         // The index version is switched before staging, so the staged changes are written in
         // version 4's prefix-compressed path format.
         repo.git({"update-index", "--index-version", "4"});
         stage_nested_changes(repo);
     }},
    {"an entry added with intent to add",
     [](const TestRepo& repo) {
         nested_commit(repo);
         repo.write("src/a/later.txt", "later\n");
         // Records an intent-to-add entry for the new file, next to an ordinary staged edit.
         repo.git({"add", "-N", "src/a/later.txt"});
         repo.write("src/a/b/c.txt", "staged\n");
         repo.git({"add", "src/a/b/c.txt"});
     }},
    {"a cache tree of another commit than HEAD",
     [](const TestRepo& repo) {
         nested_commit(repo);
         stage_nested_changes(repo);
         // Committing and then resetting softly leaves the index holding the undone commit's tree
         // while HEAD points one commit earlier.
         repo.git({"commit", "-q", "-m", "more"});
         repo.git({"reset", "-q", "--soft", "HEAD~1"});
     }},
    {"an index staged and written by libgit2",
     [](const TestRepo& repo) {
         nested_commit(repo);
         repo.write("src/a/b/c.txt", "through the library\n");
         repo.write("src/e/g.txt", "new\n");
         git_repository* raw_repo = nullptr;
         // These ASSERTs return only from this lambda, so the test goes on to compare whatever
         // index was written.
         ASSERT_EQ(git_repository_open(&raw_repo, repo.path().c_str()), 0);
         const RepositoryPtr opened(raw_repo);
         git_index* raw_index = nullptr;
         ASSERT_EQ(git_repository_index(&raw_index, opened.get()), 0);
         const IndexPtr index(raw_index);
         ASSERT_EQ(git_index_add_bypath(index.get(), "src/a/b/c.txt"), 0);
         ASSERT_EQ(git_index_add_bypath(index.get(), "src/e/g.txt"), 0);
         // The index file is written by libgit2 and not by the git command line.
         ASSERT_EQ(git_index_write(index.get()), 0);
     }},
};

TEST(SnapshotFastLoad, CacheTreeLeavesTheStagedListAsTheReference) {
    for (const Scenario& scenario : cache_tree_scenarios) {
        SCOPED_TRACE(scenario.name);
        // A new repository for each scenario, so no state carries over from one to the next.
        const TestRepo repo("cache-tree");
        scenario.build(repo);
        testing::expect_same_as_reference(repo);
    }
}

TEST(SnapshotFastLoad, SameSnapshotAsTheReference) {
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // This is the only place where a scenario's bare flag reaches the repository.
        const TestRepo repo("fast", scenario.bare);
        scenario.build(repo);
        testing::expect_same_as_reference(repo);
    }
}

} // namespace
} // namespace git_client
