// The history's background reader on real repositories: a commit's files arrive in parts that
// add up to the whole list, only the newest selection is read, a diff reuses the comparison its
// files were read from, and neither a big job nor a bad request holds the window up.
#include "core/git_handles.hpp"
#include "repo/commit_changes.hpp"
#include "repo/commit_worker.hpp"
#include "support/test_repo.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace git_client {
namespace {

using testing::TestRepo;

// Long enough for any job here on a loaded machine; the tests never depend on how long.
constexpr auto patience = std::chrono::minutes(2);

// A commit that adds `count` files in a few directories.
std::string commit_of_many_files(const TestRepo& repo, const std::string& tag, size_t count) {
    // i % 7 spreads the files over seven directories; e.g. i = 9 writes "tag/dir2/file9.txt"
    // holding "tag 9", so every file's path and text differ.
    for (size_t i = 0; i < count; ++i)
        repo.write(tag + "/dir" + std::to_string(i % 7) + "/file" + std::to_string(i) + ".txt",
                   tag + " " + std::to_string(i) + "\n");
    // Staging everything written makes the commit hold all `count` new files.
    repo.git({"add", "-A"});
    repo.git({"commit", "-q", "-m", tag});
    return repo.head_id();
}

// EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning void; a
// timeout fails the test but still takes whatever has arrived.
std::vector<CommitWorkerMessage> everything_sent(CommitWorker& worker) {
    EXPECT_TRUE(worker.wait_idle(patience));
    return worker.take();
}

// Keeps only file parts for this commit, in the order sent, dropping diffs, failures and parts of
// other commits.
std::vector<CommitFilesPart> parts_of(const std::vector<CommitWorkerMessage>& messages,
                                      const std::string& commit) {
    std::vector<CommitFilesPart> parts;
    for (const CommitWorkerMessage& message : messages)
        if (const auto* part = std::get_if<CommitFilesPart>(&message);
            part && part->commit == commit)
            parts.push_back(*part);
    return parts;
}

// A separate, synchronous read of the same commit through CommitChanges gives the list the
// worker's parts must add up to.
std::vector<CommitFile> files_read_directly(const TestRepo& repo, const std::string& commit) {
    git_repository* raw = nullptr;
    EXPECT_EQ(git_repository_open(&raw, repo.path().c_str()), 0);
    const RepositoryPtr handle(raw);
    auto changes = CommitChanges::open(handle.get(), commit);
    EXPECT_TRUE(changes);
    std::vector<CommitFile> files;
    // Checking changes in the loop condition turns a failed open into an empty list instead of a
    // dereference.
    for (size_t i = 0; changes && i < changes->file_count(); ++i)
        files.push_back(changes->file(i).value());
    return files;
}

TEST(CommitWorkerTest, TheFilesArriveInPartsThatMakeTheWholeList) {
    const TestRepo repo("worker-parts");
    (void)repo.commit_file("base.txt", "base\n", "base");
    const std::string few = repo.commit_file("a.txt", "a\n", "few");
    const std::string many = commit_of_many_files(repo, "many", 700);
    const std::string empty = repo.commit_empty("empty");
    // Each commit gets its own worker so no parts from an earlier request mix in; the empty commit
    // must still send one part, marked complete.
    for (const std::string& commit : {few, many, empty}) {
        SCOPED_TRACE(commit);
        CommitWorker worker(repo.path().string());
        worker.request_files(commit);
        const std::vector<CommitFilesPart> parts = parts_of(everything_sent(worker), commit);
        ASSERT_FALSE(parts.empty());
        std::vector<CommitFile> files;
        for (size_t i = 0; i < parts.size(); ++i) {
            // A part's first is the index of its first file in the whole list, i.e. the number of
            // files in earlier parts; e.g. after a first part of 64 files the next must start at
            // 64.
            EXPECT_EQ(parts[i].first, files.size());
            EXPECT_EQ(parts[i].complete, i + 1 == parts.size());
            // Every commit here has exactly one parent, since base is committed first.
            EXPECT_EQ(parts[i].parent_count, 1U);
            files.insert(files.end(), parts[i].files.begin(), parts[i].files.end());
        }
        // The first files show before the rest are counted.
        EXPECT_LE(parts.front().files.size(), 64U);
        EXPECT_EQ(files, files_read_directly(repo, commit));
    }
}

TEST(CommitWorkerTest, AQuickRunOfSelectionsReadsOnlyTheLast) {
    const TestRepo repo("worker-latest");
    const std::string first = commit_of_many_files(repo, "first", 1500);
    const std::string second = commit_of_many_files(repo, "second", 1500);
    const std::string last = repo.commit_file("last.txt", "last\n", "last");
    CommitWorker worker(repo.path().string());
    worker.request_files(first);
    // The diff request for first is superseded as well: no diff at all may arrive, not even a
    // failure-free one.
    worker.request_diff(first, 0);
    worker.request_files(second);
    worker.request_files(last);
    const std::vector<CommitWorkerMessage> messages = everything_sent(worker);
    for (const std::string& superseded : {first, second})
        for (const CommitFilesPart& part : parts_of(messages, superseded))
            EXPECT_FALSE(part.complete) << "a superseded selection was read to its end";
    const std::vector<CommitFilesPart> parts = parts_of(messages, last);
    // last adds a single file, so its whole list fits in exactly one part.
    ASSERT_EQ(parts.size(), 1U);
    EXPECT_TRUE(parts[0].complete);
    EXPECT_EQ(parts[0].files, files_read_directly(repo, last));
    for (const CommitWorkerMessage& message : messages)
        EXPECT_FALSE(std::holds_alternative<CommitDiffRead>(message))
            << "the diff of a commit no longer selected was read";
}

// libgit2 keeps the objects it read: without that cache a comparison made again must read the
// commit from disk.
class WithoutObjectCache : public ::testing::Test {
  protected:
    // The caching option is process-wide in libgit2, so TearDown turns it back on for the tests
    // that follow.
    void SetUp() override { git_libgit2_opts(GIT_OPT_ENABLE_CACHING, 0); }
    void TearDown() override { git_libgit2_opts(GIT_OPT_ENABLE_CACHING, 1); }
};

TEST_F(WithoutObjectCache, ADiffOfTheListedCommitReusesItsComparison) {
    const TestRepo repo("worker-reuse");
    repo.commit_file("kept.txt", "one\ntwo\nthree\n", "base");
    // Moving the file and then changing a line in one commit makes a rename with an edit; old_path
    // "kept.txt" below shows the rename reached the diff.
    repo.git({"mv", "kept.txt", "moved.txt"});
    const std::string commit = repo.commit_file("moved.txt", "one\n2\nthree\n", "move");
    git_repository* raw = nullptr;
    ASSERT_EQ(git_repository_open(&raw, repo.path().c_str()), 0);
    const RepositoryPtr handle(raw);
    const auto changes = CommitChanges::open(handle.get(), commit);
    ASSERT_TRUE(changes);
    // The expected diff is read while the commit object is still on disk.
    const auto expected = changes->diff(0);
    ASSERT_TRUE(expected);

    CommitWorker worker(repo.path().string());
    worker.request_files(commit);
    (void)everything_sent(worker);
    // With the commit gone from disk only the kept comparison can still show its diff.
    std::filesystem::remove(repo.path() / ".git" / "objects" / commit.substr(0, 2) /
                            commit.substr(2));
    worker.request_diff(commit, 0);
    const std::vector<CommitWorkerMessage> messages = everything_sent(worker);
    // Exactly one message: the diff, with no failure beside it.
    ASSERT_EQ(messages.size(), 1U);
    const auto* read = std::get_if<CommitDiffRead>(&messages[0]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->commit, commit);
    EXPECT_EQ(read->file, 0U);
    EXPECT_EQ(read->diff, *expected);
    EXPECT_EQ(read->diff.old_path, "kept.txt");

    // A new worker has no kept comparison and must read the commit from disk, which now fails;
    // this shows the first worker did not read it again.
    CommitWorker fresh(repo.path().string());
    fresh.request_diff(commit, 0);
    const std::vector<CommitWorkerMessage> failed = everything_sent(fresh);
    ASSERT_EQ(failed.size(), 1U);
    EXPECT_TRUE(std::holds_alternative<CommitWorkFailed>(failed[0]));
}

// There are no assertions: the test passes if both workers end without hanging or crashing.
TEST(CommitWorkerTest, EndingTheWorkerStopsABigJob) {
    const TestRepo repo("worker-end");
    const std::string commit = commit_of_many_files(repo, "big", 3000);
    {
        // Ended while the comparison is still being made.
        CommitWorker worker(repo.path().string());
        worker.request_files(commit);
    }
    CommitWorker worker(repo.path().string());
    worker.request_files(commit);
    // Ended between two parts, once the first has arrived.
    while (worker.take().empty() && !worker.idle())
        std::this_thread::yield();
}

TEST(CommitWorkerTest, ABadRequestFailsWithAClearText) {
    const TestRepo repo("worker-bad");
    const std::string commit = repo.commit_file("a.txt", "a\n", "base");
    // Forty hex characters form a well-shaped commit id that names no object in this repository.
    const std::string unknown(40, 'e');
    struct Case {
        const char* name;
        std::string path;
        std::function<void(CommitWorker&)> request;
        CommitWork work;
        std::string commit;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"an unknown commit", repo.path().string(),
         [&](CommitWorker& worker) { worker.request_files(unknown); }, CommitWork::Files, unknown,
         unknown},
        {"not a commit id", repo.path().string(),
         [](CommitWorker& worker) { worker.request_diff("main", 0); }, CommitWork::Diff, "main",
         "not a commit id"},
        {"a file the commit lacks", repo.path().string(),
         [&](CommitWorker& worker) { worker.request_diff(commit, 5); }, CommitWork::Diff, commit,
         "no file 5"},
        {"no repository", (repo.path() / "missing").string(),
         [&](CommitWorker& worker) { worker.request_files(commit); }, CommitWork::Files, commit,
         "cannot open"},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.name);
        CommitWorker worker(bad.path);
        bad.request(worker);
        const std::vector<CommitWorkerMessage> messages = everything_sent(worker);
        ASSERT_EQ(messages.size(), 1U);
        const auto* failed = std::get_if<CommitWorkFailed>(&messages[0]);
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->work, bad.work);
        EXPECT_EQ(failed->commit, bad.commit);
        // Only a fragment of the text is required, and a mismatch prints the whole text.
        EXPECT_NE(failed->text.find(bad.text), std::string::npos) << failed->text;
    }
}

} // namespace
} // namespace git_client
