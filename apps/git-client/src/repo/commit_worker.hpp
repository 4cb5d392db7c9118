// The history's background reader: the changed files and diffs of the selected commit and the
// pages of history past the loaded window, read on a thread of its own ("git-commits", with its
// own repository handle) so that the window never waits for them. Only the newest request of
// each kind is worked on: selecting commits quickly reads only the last one.
#pragma once

#include "repo/model.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace git_client {

// Files of the requested commit, in git's order, sent in parts: the first part as soon as its
// first files are counted, so that a commit of thousands of files shows at once.
struct CommitFilesPart {
    std::string commit;
    size_t parent_count = 0;
    size_t first = 0; // the index of files[0] among the commit's files
    std::vector<CommitFile> files;
    bool complete = false; // the last part
};

struct CommitDiffRead {
    std::string commit;
    size_t file = 0;
    FileDiff diff;
};

struct HistoryPageRead {
    size_t after = 0; // the number of loaded commits the page follows
    std::vector<CommitSummary> commits;
    bool end = false;
};

enum class CommitWork : uint8_t { Files = 0, Diff = 1, History = 2 };

struct CommitWorkFailed {
    CommitWork work = CommitWork::Files;
    std::string commit; // empty for History
    size_t file = 0;    // for Diff
    std::string text;
};

using CommitWorkerMessage =
    std::variant<CommitFilesPart, CommitDiffRead, HistoryPageRead, CommitWorkFailed>;

class CommitWorker {
  public:
    // Starts no thread yet: the first request does.
    explicit CommitWorker(std::string repo_path);
    // Cancels the work in flight and joins the thread; a thread held inside one huge file's
    // comparison, which libgit2 cannot interrupt, is left to end on its own shortly after.
    ~CommitWorker();
    CommitWorker(const CommitWorker&) = delete;
    CommitWorker& operator=(const CommitWorker&) = delete;

    // Each supersedes the request of its kind not yet finished; a files request also drops the
    // diff request of another commit.
    void request_files(std::string commit);
    void request_diff(std::string commit, size_t file);
    void request_history(std::vector<std::string> loaded, size_t count, int64_t now_utc_seconds);

    // The messages sent since the last call, in order; never waits.
    [[nodiscard]] std::vector<CommitWorkerMessage> take();
    // No request is pending or being worked on (messages may still wait to be taken).
    [[nodiscard]] bool idle() const;
    // Idle, and every message has been taken: the window has nothing to wait for.
    [[nodiscard]] bool quiet() const;
    // Waits until idle or `bound` has passed; true when idle.
    [[nodiscard]] bool wait_idle(std::chrono::milliseconds bound) const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace git_client
