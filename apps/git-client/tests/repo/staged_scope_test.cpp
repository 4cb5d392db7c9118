// Which paths the HEAD-to-index comparison reads: directories whose cache-tree id is HEAD's are
// left out, and an index the cache tree cannot describe is read whole.
#include "core/git_handles.hpp"
#include "git_files/index_cache_tree.hpp"
#include "repo/staged_scope.hpp"
#include "support/test_repo.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace git_client {
namespace {

using testing::TestRepo;

// The three handles one staged_scope call needs, all read from the repository as it is on disk
// when open runs, so a test that stages changes opens a fresh set afterwards.
struct Opened {
    RepositoryPtr repo;
    IndexPtr index;
    TreePtr head;
};

// Failures are reported with EXPECT rather than ASSERT, so the test goes on; a step that fails
// leaves its handle holding the null pointer it started with.
Opened open(const TestRepo& repo) {
    Opened opened;
    git_repository* raw_repo = nullptr;
    EXPECT_EQ(git_repository_open(&raw_repo, repo.path().c_str()), 0);
    opened.repo.reset(raw_repo);
    git_index* raw_index = nullptr;
    EXPECT_EQ(git_repository_index(&raw_index, raw_repo), 0);
    opened.index.reset(raw_index);
    git_object* tree = nullptr;
    // Peeling HEAD with ^{tree} yields a tree object, which is why the cast of the returned
    // git_object to git_tree matches what was asked for.
    EXPECT_EQ(git_revparse_single(&tree, raw_repo, "HEAD^{tree}"), 0);
    opened.head.reset(reinterpret_cast<git_tree*>(tree));
    return opened;
}

// One commit with a file at the top, a directory "kept" that later steps leave untouched, and a
// directory "edited" whose nested file a test restages; the tests check which of these the scope
// names.
void committed_tree(const TestRepo& repo) {
    repo.write("top.txt", "top\n");
    repo.write("kept/deep/k.txt", "k\n");
    repo.write("edited/deep/e.txt", "e\n");
    repo.write("edited/beside.txt", "b\n");
    repo.git({"add", "."});
    repo.git({"commit", "-q", "-m", "tree"});
}

bool contains(const std::vector<std::string>& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

TEST(StagedScope, LeavesOutDirectoriesWhoseCacheTreeIsHeads) {
    const TestRepo repo("scope");
    committed_tree(repo);
    {
        // Right after the commit the cache tree matches HEAD everywhere, so the scope has a value
        // but lists nothing to compare.
        const Opened clean = open(repo);
        const auto scope = staged_scope(clean.repo.get(), clean.index.get(), clean.head.get());
        ASSERT_TRUE(scope.has_value());
        EXPECT_TRUE(scope->empty());
    }
    // Staging this file makes edited/deep, edited and the root differ from HEAD, while kept keeps
    // an id equal to HEAD's, as the expectations below show.
    repo.write("edited/deep/e.txt", "changed\n");
    repo.git({"add", "edited/deep/e.txt"});
    const Opened staged = open(repo);
    const auto scope = staged_scope(staged.repo.get(), staged.index.get(), staged.head.get());
    ASSERT_TRUE(scope.has_value());
    EXPECT_TRUE(contains(*scope, "edited/deep/e.txt"));
    EXPECT_TRUE(contains(*scope, "top.txt")); // files of a changed directory are compared
    EXPECT_FALSE(contains(*scope, "kept"));
    EXPECT_FALSE(contains(*scope, "kept/deep/k.txt"));
}

// Each case leaves an index for which staged_scope returns no value, which tells the caller to
// compare every path instead of a list.
TEST(StagedScope, ReadsEverythingWhenTheCacheTreeCannotServe) {
    const struct {
        const char* name;
        std::function<void(const TestRepo&)> change;
    } cases[] = {
        {"intent to add",
         [](const TestRepo& repo) {
             // An intent-to-add entry is recorded in the index without content.
             repo.write("kept/new.txt", "n\n");
             repo.git({"add", "-N", "kept/new.txt"});
         }},
        {"no cache tree",
         [](const TestRepo& repo) {
             // update-index makes no cache tree for a fresh index.
             std::filesystem::remove(repo.path() / ".git" / "index");
             // After the index file is deleted, update-index builds a fresh one holding the same
             // four paths but no cache tree.
             repo.git({"update-index", "--add", "top.txt", "kept/deep/k.txt", "edited/deep/e.txt",
                       "edited/beside.txt"});
         }},
    };
    // Every scenario builds its own repository, so one case's index change cannot carry over into
    // the next.
    for (const auto& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        const TestRepo repo("scope");
        committed_tree(repo);
        scenario.change(repo);
        const Opened opened = open(repo);
        EXPECT_FALSE(staged_scope(opened.repo.get(), opened.index.get(), opened.head.get()));
    }
}

TEST(IndexCacheTree, RefusesAFileThatIsNotTheLoadedIndex) {
    const TestRepo repo("cache-tree-file");
    committed_tree(repo);
    const Opened opened = open(repo);
    // read_cache_tree is given the index file's path and the checksum of the index libgit2 loaded,
    // and must give nothing when the file is not that index.
    const std::filesystem::path file = git_index_path(opened.index.get());
    const git_oid checksum = *git_index_checksum(opened.index.get());
    const auto tree = read_cache_tree(file, checksum);
    ASSERT_TRUE(tree.has_value());
    ASSERT_TRUE(tree->id.has_value());
    // For a freshly committed index, the root cache-tree id equals the id of HEAD's tree.
    EXPECT_TRUE(git_oid_equal(&*tree->id, git_tree_id(opened.head.get())));

    git_oid other = checksum;
    // Flipping the low bit of the first byte makes a checksum that no longer matches the file, so
    // the read is refused.
    other.id[0] ^= 1;
    EXPECT_FALSE(read_cache_tree(file, other));
    // Cutting 30 bytes off the end of the file makes even the right checksum fail to match.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 30);
    EXPECT_FALSE(read_cache_tree(file, checksum));
}

} // namespace
} // namespace git_client
