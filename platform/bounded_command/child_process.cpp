/*
 * Spawns a program with posix_spawn, its standard streams wired to three close-on-exec pipes, in a
 * new process group with an empty signal mask and SIGPIPE reset to its default. The parent keeps
 * the write end of input and the read ends of output and error, made non-blocking; the child's
 * ends close when the pipes leave scope. ChildProcess owns the pid and an optional pidfd:
 * has_exited peeks without reaping, reap collects the status, and destroying an unreaped child
 * kills its group and reaps it.
 */
#include "bounded_command/child_process.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>

extern char** environ;

namespace bounded_command {
namespace {

struct Pipe {
    handle_owners::UniqueFd read_end;
    handle_owners::UniqueFd write_end;
};

// O_CLOEXEC keeps these ends out of any spawned program; the dup2 actions give the child its
// copies on 0, 1 and 2.
std::optional<Pipe> make_pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    return Pipe{handle_owners::UniqueFd(fds[0]), handle_owners::UniqueFd(fds[1])};
}

// Pairs init and destroy so every return from start_child releases the actions.
class SpawnActions {
  public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
  public:
    SpawnAttributes() { posix_spawnattr_init(&attributes_); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

  private:
    posix_spawnattr_t attributes_;
};

// ENOENT here also covers names containing a slash, which find_program returns unchecked.
Failure start_failure(int error, const std::string& program) {
    if (error == ENOENT)
        return {FailureKind::ProgramNotFound, "program not found: " + program};
    return {FailureKind::StartFailed, "cannot start " + program + ": " + std::strerror(error)};
}

} // namespace

// pid_ is -1 after reap() or a move. A negative pid signals the whole group, whose id is the
// child's pid since it was spawned with pgroup 0.
ChildProcess::~ChildProcess() {
    if (pid_ <= 0)
        return;
    ::kill(-pid_, SIGKILL);
    (void)reap();
}

bool ChildProcess::has_exited() const {
    siginfo_t info{};
    // WNOWAIT leaves the child waitable, so reap() still gets the status. A failing waitid counts
    // as exited, so run() does not loop until its deadline.
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return true;
    // With WNOHANG, si_pid stays zero while the child is still running.
    return info.si_pid != 0;
}

ExitStatus ChildProcess::reap() {
    int raw = 0;
    pid_t waited = -1;
    do {
        waited = waitpid(pid_, &raw, 0);
    } while (waited < 0 && errno == EINTR);
    // Cleared even when waitpid failed, so the destructor never signals a pid that may no longer
    // be ours; the status then has neither code nor signal, so success() is false.
    pid_ = -1;
    ExitStatus status;
    if (waited < 0)
        return status;
    if (WIFEXITED(raw))
        status.code = WEXITSTATUS(raw);
    else if (WIFSIGNALED(raw))
        status.signal = WTERMSIG(raw);
    return status;
}

std::expected<Started, Failure> start_child(const std::string& program,
                                            const std::vector<std::string>& argv) {
    auto input = make_pipe();
    auto output = make_pipe();
    auto error = make_pipe();
    // Pipes already made are closed by their owners on this return.
    if (!input || !output || !error)
        return std::unexpected(Failure{FailureKind::StartFailed, "cannot create pipes"});

    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.get(), input->read_end.get(), 0);
    posix_spawn_file_actions_adddup2(actions.get(), output->write_end.get(), 1);
    posix_spawn_file_actions_adddup2(actions.get(), error->write_end.get(), 2);

    // A group of its own lets a bound kill everything the child started; signals get their
    // defaults back whatever this process blocks or ignores.
    SpawnAttributes attributes;
    sigset_t no_signals;
    sigemptyset(&no_signals);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    // Without these flags the pgroup, mask and default settings below are ignored.
    posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                   POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(attributes.get(), 0);
    posix_spawnattr_setsigmask(attributes.get(), &no_signals);
    posix_spawnattr_setsigdefault(attributes.get(), &defaults);

    // posix_spawn takes char* const[]; the strings in argv outlive the call.
    std::vector<char*> raw_argv;
    for (const std::string& argument : argv)
        raw_argv.push_back(const_cast<char*>(argument.c_str()));
    raw_argv.push_back(nullptr);

    pid_t pid = -1;
    // posix_spawn returns the error number rather than setting errno.
    if (const int failed = posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(),
                                       raw_argv.data(), environ))
        return std::unexpected(start_failure(failed, argv.front()));

    // Yields -1 where pidfd_open is unavailable, leaving exit_notifier empty, and run() then falls
    // back to 10 ms polling.
    handle_owners::UniqueFd exit_notifier(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    ChildProcess child(pid, std::move(exit_notifier));
    // Non-blocking ends let feed and drain return on EAGAIN instead of stalling the poll loop.
    for (const handle_owners::UniqueFd* end :
         {&input->write_end, &output->read_end, &error->read_end})
        fcntl(end->get(), F_SETFL, fcntl(end->get(), F_GETFL) | O_NONBLOCK);
    // The child's ends close with the pipes on return; if the parent kept an output write end, its
    // reads would never see end of file.
    return Started{std::move(child),
                   ChildStreams{std::move(input->write_end), std::move(output->read_end),
                                std::move(error->read_end)}};
}

} // namespace bounded_command
