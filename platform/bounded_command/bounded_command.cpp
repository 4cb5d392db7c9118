/*
 * Runs a program under a time limit and an output limit. run() looks the program up on PATH,
 * starts it through start_child with non-blocking pipes, then loops on poll: it feeds standard
 * input, drains standard output and error into strings, and checks whether the child has exited.
 * The loop ends once the child has exited and both outputs are closed. Each turn checks the
 * deadline first; a timeout, output over the limit, or a failed wait or read returns a Failure,
 * and the ChildProcess leaving scope then kills and reaps its group. On success the collected text
 * and the reaped status are returned.
 */
#include "bounded_command/bounded_command.hpp"

#include "bounded_command/child_process.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <pthread.h>
#include <string_view>
#include <sys/stat.h>

namespace bounded_command {
namespace {

using Clock = std::chrono::steady_clock;

// Without a process descriptor to wake on, exits are noticed by looking this often.
constexpr int exit_check_interval_ms = 10;

// A name with a slash is returned unchecked; otherwise each PATH entry is tried in order, an empty
// entry meaning the current directory, and the first regular file this process may execute wins.
// Example: PATH "/a::/b" tries /a/prog, ./prog, then /b/prog.
std::optional<std::string> find_program(const std::string& program) {
    if (program.find('/') != std::string::npos)
        return program;
    const char* path = std::getenv("PATH");
    const std::string_view directories = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // Using <= lets a trailing colon yield a final empty entry; after the last entry end equals
    // size, so start becomes size + 1 and the loop stops.
    while (start <= directories.size()) {
        const std::size_t end = std::min(directories.find(':', start), directories.size());
        const std::string_view directory = directories.substr(start, end - start);
        const std::string candidate =
            (directory.empty() ? std::string(".") : std::string(directory)) + "/" + program;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// Writing to a child that stopped reading raises SIGPIPE; it is held back for this thread while
// writing and discarded, so that the failed write shows up as EPIPE only.
class SigpipeHeld {
  public:
    // Records whether SIGPIPE was already pending before blocking it, so the destructor discards
    // only what was raised while held.
    SigpipeHeld() {
        sigemptyset(&pipe_signal_);
        sigaddset(&pipe_signal_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_signal_, &previous_);
    }
    ~SigpipeHeld() {
        if (!was_pending_) {
            const timespec no_wait{};
            // A zero timeout consumes every queued SIGPIPE without waiting; the previous mask is
            // restored only after that, so none is delivered.
            while (sigtimedwait(&pipe_signal_, nullptr, &no_wait) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

  private:
    sigset_t pipe_signal_;
    sigset_t previous_;
    bool was_pending_ = false;
};

// A parent-side read end and everything read from it; fd becomes empty once the child closes its
// end.
struct Collected {
    handle_owners::UniqueFd fd;
    std::string data;
};

enum class Drained { Open, Closed, TooLarge, Failed };

// Reads what is available without blocking.
Drained drain(Collected& stream, std::size_t limit) {
    std::array<char, 16384> chunk;
    for (;;) {
        const ssize_t count = ::read(stream.fd.get(), chunk.data(), chunk.size());
        if (count > 0) {
            stream.data.append(chunk.data(), static_cast<std::size_t>(count));
            // Exactly limit bytes are accepted; the check runs after appending, so data may hold
            // up to one chunk more when TooLarge is returned.
            if (stream.data.size() > limit)
                return Drained::TooLarge;
            continue;
        }
        if (count == 0) {
            // Closing here is what makes run() stop polling this stream and lets its loop end.
            stream.fd.reset();
            return Drained::Closed;
        }
        if (errno == EINTR)
            continue;
        // The pipe is non-blocking, so this means everything available has been read.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return Drained::Open;
        return Drained::Failed;
    }
}

// Writes what the pipe takes without blocking; a child that does not want its input any more
// (closed pipe, any write error) simply gets no more of it.
void feed(handle_owners::UniqueFd& input, std::string_view data, std::size_t& written) {
    // Held across every write of this call; written carries the position between calls, so each
    // call resumes where the last stopped.
    const SigpipeHeld held;
    while (written < data.size()) {
        const ssize_t count = ::write(input.get(), data.data() + written, data.size() - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // The pipe is full: input stays open and is fed again after the next poll.
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        break;
    }
    // Reached when all data is written, so the child sees end of input, or after a zero-byte or
    // failed write.
    input.reset();
}

// Rounds up, so 0.4 ms left waits 1 ms instead of 0. Without an exit notifier the wait is capped
// at 10 ms so has_exited() is polled; e.g. 2.3 s left gives 2300 with a notifier, 10 without. The
// 60 s clamp keeps the value within int.
int poll_timeout_ms(Clock::duration remaining, bool can_wake_on_exit) {
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(remaining).count();
    if (!can_wake_on_exit)
        ms = std::min<decltype(ms)>(ms, exit_check_interval_ms);
    return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, 60'000));
}

} // namespace

std::expected<Completed, Failure> run(const Invocation& invocation) {
    const auto deadline = Clock::now() + invocation.time_limit;
    const std::string& name = invocation.program;
    // A zero or negative limit fails before any lookup or start.
    if (invocation.time_limit <= std::chrono::milliseconds::zero())
        return std::unexpected(Failure{FailureKind::TimedOut, name + " had no time to run"});
    const auto path = find_program(name);
    if (!path)
        return std::unexpected(Failure{FailureKind::ProgramNotFound, "program not found: " + name});

    // argv[0] is the name as given, not the resolved path.
    std::vector<std::string> argv{name};
    argv.insert(argv.end(), invocation.arguments.begin(), invocation.arguments.end());
    auto started = start_child(*path, argv);
    if (!started)
        return std::unexpected(started.error());
    ChildProcess& child = started->child;
    handle_owners::UniqueFd& input = started->streams.input;
    Collected output{std::move(started->streams.output), {}};
    Collected error{std::move(started->streams.error), {}};
    std::size_t written = 0;
    // With nothing to write, standard input closes at once and the child sees end of input.
    if (invocation.input.empty())
        input.reset();

    bool exited = false;
    // Exit alone does not end the loop: processes the child started can still hold the output
    // pipes, and the deadline covers them too.
    while (!exited || output.fd || error.fd) {
        const auto remaining = deadline - Clock::now();
        // Every failure return destroys child unreaped, so its destructor kills the whole group.
        if (remaining <= Clock::duration::zero())
            return std::unexpected(
                Failure{FailureKind::TimedOut, name + " did not finish in time"});

        // Rebuilt each turn because streams close and the exit notifier is dropped once exit is
        // seen.
        std::vector<pollfd> watched;
        if (input)
            watched.push_back({input.get(), POLLOUT, 0});
        for (const Collected* stream : {&output, &error})
            if (stream->fd)
                watched.push_back({stream->fd.get(), POLLIN, 0});
        const bool wakes_on_exit = child.exit_notifier() >= 0;
        // After exit the notifier stays readable, so watching it would make poll return
        // immediately every turn.
        if (!exited && wakes_on_exit)
            watched.push_back({child.exit_notifier(), POLLIN, 0});
        // A poll interrupted by a signal is not an error; every stream is tried anyway, as all are
        // non-blocking.
        if (poll(watched.data(), watched.size(), poll_timeout_ms(remaining, wakes_on_exit)) < 0 &&
            errno != EINTR)
            return std::unexpected(Failure{FailureKind::IoFailed, "cannot wait for " + name});

        if (input)
            feed(input, invocation.input, written);
        for (Collected* stream : {&output, &error}) {
            if (!stream->fd)
                continue;
            switch (drain(*stream, invocation.output_limit)) {
            case Drained::TooLarge:
                return std::unexpected(Failure{FailureKind::OutputLimitExceeded,
                                               name + " wrote more output than allowed"});
            case Drained::Failed:
                return std::unexpected(
                    Failure{FailureKind::IoFailed, "cannot read the output of " + name});
            case Drained::Open:
            case Drained::Closed:
                break;
            }
        }
        // has_exited() does not reap, so the pid stays reserved until reap() below.
        exited = exited || child.has_exited();
    }
    // The loop only ends after exit was seen, so this wait does not block on a running child.
    return Completed{std::move(output.data), std::move(error.data), child.reap()};
}

} // namespace bounded_command
