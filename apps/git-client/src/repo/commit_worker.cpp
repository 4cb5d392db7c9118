#include "repo/commit_worker.hpp"

#include "core/git_handles.hpp"
#include "repo/commit_changes.hpp"
#include "repo/history_pages.hpp"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <utility>

namespace git_client {
namespace {

using Clock = std::chrono::steady_clock;

// The first part goes out as soon as a handful of files are counted, so that the list shows at
// once; later parts are larger, so that the window takes few of them.
constexpr size_t first_part_files = 64;
constexpr auto first_part_time = std::chrono::milliseconds(15);
constexpr size_t later_part_files = 1024;
constexpr auto later_part_time = std::chrono::milliseconds(100);
// libgit2 cannot be interrupted inside one file's comparison, which takes seconds for a file of a
// hundred megabytes: an ending worker waits this long for the thread, then leaves it to end alone
// (it holds the state and libgit2 for as long as it runs).
constexpr auto ending_patience = std::chrono::milliseconds(200);

struct DiffRequest {
    std::string commit;
    size_t file = 0;
};

struct HistoryRequest {
    std::vector<std::string> loaded;
    size_t count = 0;
    int64_t now = 0;
};

std::string text_of_current_exception() {
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unexpected failure";
    }
}

} // namespace

struct CommitWorker::State {
    explicit State(std::string path) : repo_path(std::move(path)) {}

    const std::string repo_path;

    mutable std::mutex mutex;
    std::condition_variable wake;          // the thread: a request or the end
    mutable std::condition_variable quiet; // wait_idle: nothing left to do
    std::optional<std::string> files;
    std::optional<DiffRequest> diff;
    std::optional<HistoryRequest> history;
    std::vector<CommitWorkerMessage> outbox;
    bool busy = false;
    bool ended = false;
    std::thread thread;

    std::atomic<bool> stopping = false;
    // Raised by every files request: a files job of an older one stops at its next file.
    std::atomic<uint64_t> files_generation = 0;

    // --- the thread's own ---
    RepositoryPtr repo;
    // The comparison of the last files request, kept for its diffs.
    std::optional<std::pair<std::string, CommitChanges>> kept;
    // Kept from page to page, so that a page goes on with the walk of the one before.
    std::unique_ptr<HistoryPageReader> pages;

    [[nodiscard]] bool has_request() const { return files || diff || history; }

    void send(CommitWorkerMessage message) {
        const std::lock_guard lock(mutex);
        outbox.push_back(std::move(message));
    }

    void start_locked(const std::shared_ptr<State>& self);
    void run();
    Result<git_repository*> repository();
    Result<CommitChanges*> changes_of(const std::string& commit, std::optional<CommitChanges>& own,
                                      bool keep);
    void read_files(const std::string& commit, uint64_t generation);
    void read_diff(const DiffRequest& request);
    void read_history(const HistoryRequest& request);
    void serve_waiting_diff();
};

void CommitWorker::State::start_locked(const std::shared_ptr<State>& self) {
    if (thread.joinable())
        return;
    try {
        thread = std::thread([self] { self->run(); });
    } catch (const std::system_error& error) {
        // No thread, no work: every request waiting is answered with the failure.
        const std::string text = "cannot start the history reader: " + error.code().message();
        if (files)
            outbox.push_back(CommitWorkFailed{CommitWork::Files, *files, 0, text});
        if (diff)
            outbox.push_back(CommitWorkFailed{CommitWork::Diff, diff->commit, diff->file, text});
        if (history)
            outbox.push_back(CommitWorkFailed{CommitWork::History, "", 0, text});
        files.reset();
        diff.reset();
        history.reset();
    }
}

Result<git_repository*> CommitWorker::State::repository() {
    if (repo)
        return repo.get();
    git_repository* raw = nullptr;
    if (const int rc = git_repository_open(&raw, repo_path.c_str()); rc != 0)
        return std::unexpected(libgit2_error(rc, "cannot open " + repo_path));
    repo.reset(raw);
    return repo.get();
}

// The comparison of `commit`: the kept one when it is that commit's, else a new one, kept when
// `keep` (a files request) and otherwise held in `own` for one diff.
Result<CommitChanges*> CommitWorker::State::changes_of(const std::string& commit,
                                                       std::optional<CommitChanges>& own,
                                                       bool keep) {
    if (kept && kept->first == commit)
        return &kept->second;
    const auto opened = repository();
    if (!opened)
        return std::unexpected(opened.error());
    auto changes = CommitChanges::open(*opened, commit);
    if (!changes)
        return std::unexpected(std::move(changes.error()));
    if (!keep)
        return &own.emplace(std::move(*changes));
    kept.reset(); // its handles go before the next ones are counted
    return &kept.emplace(commit, std::move(*changes)).second;
}

void CommitWorker::State::read_files(const std::string& commit, uint64_t generation) {
    std::optional<CommitChanges> unused;
    const auto changes = changes_of(commit, unused, true);
    if (!changes) {
        send(CommitWorkFailed{CommitWork::Files, commit, 0, changes.error().full_text()});
        return;
    }
    const size_t count = (*changes)->file_count();
    CommitFilesPart part{commit, (*changes)->parent_count(), 0, {}, false};
    size_t part_files = first_part_files;
    auto part_time = first_part_time;
    auto part_began = Clock::now();
    for (size_t i = 0; i < count; ++i) {
        if (stopping || files_generation != generation)
            return;
        auto file = (*changes)->file(i);
        if (!file) {
            send(CommitWorkFailed{CommitWork::Files, commit, 0, file.error().full_text()});
            return;
        }
        part.files.push_back(std::move(*file));
        const bool last = i + 1 == count;
        if (!last && part.files.size() < part_files && Clock::now() - part_began < part_time)
            continue;
        part.complete = last;
        const size_t next = i + 1;
        send(std::exchange(part, CommitFilesPart{commit, part.parent_count, next, {}, false}));
        part_files = later_part_files;
        part_time = later_part_time;
        // A diff asked for meanwhile is read between parts rather than after the whole list.
        serve_waiting_diff();
        part_began = Clock::now();
    }
    if (count == 0) {
        part.complete = true;
        send(std::move(part));
    }
}

void CommitWorker::State::read_diff(const DiffRequest& request) {
    std::optional<CommitChanges> own;
    const auto changes = changes_of(request.commit, own, false);
    if (!changes) {
        send(CommitWorkFailed{CommitWork::Diff, request.commit, request.file,
                              changes.error().full_text()});
        return;
    }
    auto diff = (*changes)->diff(request.file);
    if (!diff) {
        send(CommitWorkFailed{CommitWork::Diff, request.commit, request.file,
                              diff.error().full_text()});
        return;
    }
    send(CommitDiffRead{request.commit, request.file, std::move(*diff)});
}

void CommitWorker::State::serve_waiting_diff() {
    std::optional<DiffRequest> waiting;
    {
        const std::lock_guard lock(mutex);
        waiting = std::exchange(diff, std::nullopt);
    }
    if (waiting && !stopping)
        read_diff(*waiting);
}

void CommitWorker::State::read_history(const HistoryRequest& request) {
    const auto opened = repository();
    if (!opened) {
        send(CommitWorkFailed{CommitWork::History, "", 0, opened.error().full_text()});
        return;
    }
    if (!pages)
        pages = std::make_unique<HistoryPageReader>(*opened);
    auto page = pages->read_after(request.loaded, request.count, request.now);
    if (!page) {
        send(CommitWorkFailed{CommitWork::History, "", 0, page.error().full_text()});
        return;
    }
    send(HistoryPageRead{request.loaded.size(), std::move(page->commits), page->end});
}

void CommitWorker::State::run() {
    pthread_setname_np(pthread_self(), "git-commits");
    const GitLibrary library;
    std::unique_lock lock(mutex);
    while (true) {
        busy = false;
        quiet.notify_all();
        wake.wait(lock, [this] { return stopping || has_request(); });
        if (stopping)
            break;
        busy = true;
        // The newest selection first: its list is what the window waits for.
        std::optional<std::string> files_job = std::exchange(files, std::nullopt);
        std::optional<DiffRequest> diff_job;
        std::optional<HistoryRequest> history_job;
        if (!files_job)
            diff_job = std::exchange(diff, std::nullopt);
        if (!files_job && !diff_job)
            history_job = std::exchange(history, std::nullopt);
        const uint64_t generation = files_generation;
        lock.unlock();
        // No exception leaves the thread: a failure is a message like any other.
        try {
            if (files_job)
                read_files(*files_job, generation);
            else if (diff_job)
                read_diff(*diff_job);
            else if (history_job)
                read_history(*history_job);
        } catch (...) {
            const std::string text = text_of_current_exception();
            if (files_job)
                send(CommitWorkFailed{CommitWork::Files, *files_job, 0, text});
            else if (diff_job)
                send(CommitWorkFailed{CommitWork::Diff, diff_job->commit, diff_job->file, text});
            else
                send(CommitWorkFailed{CommitWork::History, "", 0, text});
        }
        lock.lock();
    }
    // The handles belong to this thread: they go before it ends.
    kept.reset();
    repo.reset();
    busy = false;
    ended = true;
    quiet.notify_all();
}

CommitWorker::CommitWorker(std::string repo_path)
    : state_(std::make_shared<State>(std::move(repo_path))) {}

CommitWorker::~CommitWorker() {
    std::unique_lock lock(state_->mutex);
    state_->stopping = true;
    state_->wake.notify_all();
    if (!state_->thread.joinable())
        return;
    if (state_->quiet.wait_for(lock, ending_patience, [this] { return state_->ended; })) {
        lock.unlock();
        state_->thread.join();
    } else {
        state_->thread.detach();
    }
}

void CommitWorker::request_files(std::string commit) {
    {
        const std::lock_guard lock(state_->mutex);
        ++state_->files_generation;
        if (state_->diff && state_->diff->commit != commit)
            state_->diff.reset();
        state_->files = std::move(commit);
        state_->start_locked(state_);
    }
    state_->wake.notify_all();
}

void CommitWorker::request_diff(std::string commit, size_t file) {
    {
        const std::lock_guard lock(state_->mutex);
        state_->diff = DiffRequest{std::move(commit), file};
        state_->start_locked(state_);
    }
    state_->wake.notify_all();
}

void CommitWorker::request_history(std::vector<std::string> loaded, size_t count,
                                   int64_t now_utc_seconds) {
    {
        const std::lock_guard lock(state_->mutex);
        state_->history = HistoryRequest{std::move(loaded), count, now_utc_seconds};
        state_->start_locked(state_);
    }
    state_->wake.notify_all();
}

std::vector<CommitWorkerMessage> CommitWorker::take() {
    const std::lock_guard lock(state_->mutex);
    return std::exchange(state_->outbox, {});
}

bool CommitWorker::idle() const {
    const std::lock_guard lock(state_->mutex);
    return !state_->busy && !state_->has_request();
}

bool CommitWorker::quiet() const {
    const std::lock_guard lock(state_->mutex);
    return !state_->busy && !state_->has_request() && state_->outbox.empty();
}

bool CommitWorker::wait_idle(std::chrono::milliseconds bound) const {
    std::unique_lock lock(state_->mutex);
    return state_->quiet.wait_for(lock, bound,
                                  [this] { return !state_->busy && !state_->has_request(); });
}

} // namespace git_client
