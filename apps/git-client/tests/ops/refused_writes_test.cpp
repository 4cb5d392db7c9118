#include "local_ops_fixture.hpp"
#include "ops/branch_ops.hpp"
#include "ops/commit_ops.hpp"
#include "ops/stash_ops.hpp"
#include "ops/working_tree_ops.hpp"
#include "support/sandbox.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace git_client {
namespace {

using testing::TestRepo;
using testing::local::failure_text;
using testing::local::path_of;
using testing::local::repo_with_identity;
using testing::local::repository_state;

Status without_value(const Result<std::string>& result) {
    if (!result)
        return std::unexpected(result.error());
    return {};
}

// A repository where every writer has something to do: an unstaged and a staged change, an
// untracked file, a stash, a branch that checking out would switch files for and a merged branch
// with settings of its own.
TestRepo repository_with_work(const std::string& hint) {
    TestRepo repo = repo_with_identity(hint);
    repo.commit_file("file.txt", "one\n", "base");
    repo.commit_file("staged.txt", "one\n", "base 2");
    repo.commit_file("stash.txt", "one\n", "base 3");
    repo.commit_file("switched.txt", "main\n", "base 4");
    repo.git({"branch", "merged"});
    repo.git({"config", "branch.merged.remote", "origin"});
    repo.git({"checkout", "-q", "-b", "other"});
    repo.commit_file("switched.txt", "other\n", "on other");
    repo.git({"checkout", "-q", "main"});
    repo.write("stash.txt", "stashed\n");
    repo.git({"stash", "-q"});
    repo.write("file.txt", "two\n");
    repo.write("staged.txt", "two\n");
    repo.git({"add", "staged.txt"});
    repo.write("untracked.txt", "new\n");
    return repo;
}

// Another process holds a lock (or one that stopped left it behind): the write is refused before
// anything is written, with an error that names the lock, and everything stays as it was.
TEST(RefusedWrites, AHeldLockRefusesEveryWriterBeforeItChangesAnything) {
    struct Case {
        const char* name;
        std::string lock; // relative to the repository
        std::function<Status(const std::string&)> operation;
    };
    const std::string index_lock = ".git/index.lock";
    const Case cases[] = {
        {"stage_file", index_lock, [](const auto& p) { return stage_file(p, "file.txt"); }},
        {"unstage_file", index_lock, [](const auto& p) { return unstage_file(p, "staged.txt"); }},
        {"stage_all", index_lock, [](const auto& p) { return stage_all(p); }},
        {"unstage_all", index_lock, [](const auto& p) { return unstage_all(p); }},
        {"discard tracked", index_lock, [](const auto& p) { return discard_file(p, "file.txt"); }},
        {"discard untracked", index_lock,
         [](const auto& p) { return discard_file(p, "untracked.txt"); }},
        {"commit", index_lock, [](const auto& p) { return without_value(commit(p, "message")); }},
        {"commit, HEAD locked", ".git/HEAD.lock",
         [](const auto& p) { return without_value(commit(p, "message")); }},
        {"checkout", index_lock, [](const auto& p) { return checkout_branch(p, "other"); }},
        {"checkout, HEAD locked", ".git/HEAD.lock",
         [](const auto& p) { return checkout_branch(p, "other"); }},
        {"create and check out", index_lock,
         [](const auto& p) { return create_branch(p, "created", true); }},
        {"save stash", index_lock,
         [](const auto& p) { return without_value(save_stash(p, "work")); }},
        {"apply stash", index_lock, [](const auto& p) { return apply_stash(p, 0); }},
        {"delete branch", ".git/refs/heads/merged.lock",
         [](const auto& p) { return delete_branch(p, "merged"); }},
    };
    const TestRepo original = repository_with_work("locked");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestRepo repo = TestRepo::at(testing::make_temp_dir("locked-copy"));
        std::filesystem::copy(original.path(), repo.path(),
                              std::filesystem::copy_options::recursive);
        repo.write(c.lock, "");
        const std::string before = repository_state(repo);

        const Status result = c.operation(path_of(repo));
        ASSERT_FALSE(result);
        const std::string lock_name = std::filesystem::path(c.lock).filename().string();
        EXPECT_NE(result.error().full_text().find(lock_name), std::string::npos)
            << result.error().full_text();
        EXPECT_EQ(repository_state(repo), before);
        EXPECT_EQ(repo.try_git({"fsck", "--no-dangling"}).status, 0);
        EXPECT_EQ(repo.read(c.lock), "");
    }
}

// A branch checked out in another worktree belongs to that worktree: checking it out here or
// deleting it is refused before any file, index or reference changes, in both directions.
TEST(RefusedWrites, ABranchCheckedOutInAnotherWorktreeIsLeftAlone) {
    const TestRepo main_repo = repository_with_work("worktrees");
    const TestRepo linked = TestRepo::at(testing::make_temp_dir("linked") / "worktree");
    main_repo.git({"worktree", "add", "-q", linked.path().string(), "other"});
    struct Case {
        const TestRepo& from;
        const TestRepo& holder;
        std::string branch;
        std::string own_branch;
    };
    for (const Case& c :
         {Case{main_repo, linked, "other", "main"}, Case{linked, main_repo, "main", "other"}}) {
        SCOPED_TRACE(c.branch);
        const std::string before = repository_state(c.from);
        const std::string holder_before = repository_state(c.holder);
        const std::string refusal =
            "branch " + c.branch + " is already checked out at " + c.holder.path().string();

        EXPECT_EQ(failure_text(checkout_branch(path_of(c.from), c.branch)), refusal);
        EXPECT_EQ(failure_text(delete_branch(path_of(c.from), c.branch, BranchDeletion::Force)),
                  refusal);
        EXPECT_EQ(repository_state(c.from), before);
        EXPECT_EQ(repository_state(c.holder), holder_before);
        // A worktree's own branch is nobody else's.
        EXPECT_TRUE(checkout_branch(path_of(c.from), c.own_branch));
    }
}

// In the middle of a merge that left conflicts, git refuses to switch branches, stash or commit:
// so does every writer here, and a branch to be created and checked out is not created either.
TEST(RefusedWrites, AnUnresolvedMergeRefusesWritersWhole) {
    const TestRepo repo = repository_with_work("unmerged");
    repo.git({"checkout", "-q", "-b", "theirs"});
    repo.commit_file("file.txt", "theirs\n", "theirs");
    repo.git({"checkout", "-q", "main"});
    repo.commit_file("file.txt", "ours\n", "ours");
    ASSERT_NE(repo.try_git({"merge", "theirs"}).status, 0);
    const std::vector<std::pair<std::string, std::function<Status(const std::string&)>>> writers = {
        {"checkout", [](const auto& p) { return checkout_branch(p, "other"); }},
        {"create and check out", [](const auto& p) { return create_branch(p, "created", true); }},
        {"save stash", [](const auto& p) { return without_value(save_stash(p, "work")); }},
        {"apply stash", [](const auto& p) { return apply_stash(p, 0); }},
        {"commit", [](const auto& p) { return without_value(commit(p, "message")); }},
    };
    for (const auto& [name, writer] : writers) {
        SCOPED_TRACE(name);
        const std::string before = repository_state(repo);
        EXPECT_FALSE(writer(path_of(repo)));
        EXPECT_EQ(repository_state(repo), before);
    }
}

} // namespace
} // namespace git_client
