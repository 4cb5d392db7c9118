/*
 * Implements the pipe test transport behind the bridge's Subtransport interface. registered gives
 * each instance a fresh scheme and a Shared record of probe settings and observations. The factory
 * it registers logs the calling thread and the configuration's test.mark, then builds a
 * PipeSubtransport. Each action checks the URL prefix and forks `git upload-pack` or `git
 * receive-pack` on the path, with a socket pair as its standard input and output. The returned
 * PipeStream reads and writes that socket. Every step first consults the probe under the shared
 * mutex, so a test can make it fail or throw.
 */
#include "transport/pipe_transport.hpp"

#include "core/git_handles.hpp"
#include "handle_owners/unique_fd.hpp"
#include "transport/transport_bridge.hpp"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace git_client::testing {
namespace {

IoError io_error(IoErrorKind kind, const std::string& what) {
    // Reads errno, so it must be called straight after the failing system call.
    return {kind, what + ": " + std::strerror(errno)};
}

void throw_at(PipeStep step, const PipeProbe& probe) {
    // Simulates an allocation failure at the step the test chose.
    if (probe.throwing_step == step)
        throw std::bad_alloc();
}

// One child process whose standard input and output are the far end of a socket pair.
class PipeStream : public SubtransportStream {
  public:
    PipeStream(pid_t child, handle_owners::UniqueFd socket,
               std::shared_ptr<PipeTransport::Shared> shared)
        : child_(child), socket_(std::move(socket)), shared_(std::move(shared)) {}
    ~PipeStream() override {
        // Closed before the wait: the child reads to the end of its input before it exits.
        socket_.reset();
        // Reaps the child so no zombie is left, retrying when a signal interrupts the wait.
        int status = 0;
        while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    PipeStream(const PipeStream&) = delete;
    PipeStream& operator=(const PipeStream&) = delete;

    IoResult<std::size_t> read(std::span<char> buffer) override {
        {
            const std::lock_guard lock(shared_->mutex);
            throw_at(PipeStep::Read, shared_->probe);
            // Stays set until the test clears it, so every read fails, not only the first.
            if (shared_->probe.failing_reads)
                return std::unexpected(IoError{IoErrorKind::Other, *shared_->probe.failing_reads});
        }
        for (;;) {
            const ssize_t n = recv(socket_.get(), buffer.data(), buffer.size(), 0);
            // Zero bytes means the child closed its end; it is handed on as end of stream.
            if (n >= 0)
                return static_cast<std::size_t>(n);
            if (errno != EINTR)
                return std::unexpected(io_error(IoErrorKind::Other, "recv"));
        }
    }

    IoResult<void> write(std::span<const char> data) override {
        {
            const std::lock_guard lock(shared_->mutex);
            throw_at(PipeStep::Write, shared_->probe);
        }
        while (!data.empty()) {
            // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of a SIGPIPE that
            // would end the test process.
            const ssize_t n = send(socket_.get(), data.data(), data.size(), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            // A server that has said all it will say exits without reading the client's last
            // bytes (a push's closing flush after a rejecting hook). A network stream takes them
            // into its buffers and the client goes on to read the server's report; so does this.
            if (n < 0 && errno == EPIPE)
                return {};
            if (n < 0)
                return std::unexpected(io_error(IoErrorKind::Other, "send"));
            // A partial send advances past the bytes taken and loops for the rest.
            data = data.subspan(static_cast<std::size_t>(n));
        }
        return {};
    }

  private:
    pid_t child_;
    handle_owners::UniqueFd socket_;
    std::shared_ptr<PipeTransport::Shared> shared_;
};

class PipeSubtransport : public Subtransport {
  public:
    PipeSubtransport(std::string scheme_prefix, std::shared_ptr<PipeTransport::Shared> shared)
        : prefix_(std::move(scheme_prefix)), shared_(std::move(shared)) {}

    Result<std::unique_ptr<SubtransportStream>> action(const std::string& url,
                                                       git_smart_service_t service) override {
        {
            const std::lock_guard lock(shared_->mutex);
            // Recorded before any failure check, so failed and throwing actions still show up in
            // actions.
            shared_->probe.actions.push_back(service);
            throw_at(PipeStep::Action, shared_->probe);
            if (shared_->probe.failing_action)
                return std::unexpected(*shared_->probe.failing_action);
        }
        if (!url.starts_with(prefix_))
            return fail("not a pipe URL: " + url);
        // "git-upload-pack" runs as "git upload-pack".
        const std::string command(service_name(service).substr(4));
        return spawn({"git", command, url.substr(prefix_.size())});
    }

    Status close() override { return {}; }

  private:
    Result<std::unique_ptr<SubtransportStream>> spawn(const std::vector<std::string>& argv) {
        int sockets[2];
        // SOCK_CLOEXEC keeps both ends out of other children; dup2 in the child makes copies on 0
        // and 1 without that flag, so the command keeps them.
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
            return fail(std::string("socketpair: ") + std::strerror(errno));
        handle_owners::UniqueFd own_end(sockets[0]);
        handle_owners::UniqueFd child_end(sockets[1]);
        // Built before the fork, for the same reason as in run_command.
        std::vector<char*> args;
        for (const auto& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            dup2(child_end.get(), 0);
            dup2(child_end.get(), 1);
            execvp(args[0], args.data());
            _exit(127);
        }
        if (child < 0)
            return fail(std::string("fork: ") + std::strerror(errno));
        // With its own copy closed, only the child holds that end, so recv sees end of stream once
        // the child exits.
        child_end.reset();
        return std::make_unique<PipeStream>(child, std::move(own_end), shared_);
    }

    std::string prefix_;
    std::shared_ptr<PipeTransport::Shared> shared_;
};

std::string current_thread_name() {
    // Linux caps thread names at 16 bytes, terminator included.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

} // namespace

Result<PipeTransport> PipeTransport::registered() {
    // Atomic counter: each call, from any thread, gets a distinct scheme such as testpipe1,
    // testpipe2.
    static std::atomic<int> next = 0;
    const std::string scheme = "testpipe" + std::to_string(++next);
    auto shared = std::make_shared<Shared>();
    SubtransportFactory factory{
        Connection::Stateful,
        [scheme, shared](ConfigPtr config, git_remote*) -> Result<std::unique_ptr<Subtransport>> {
            const std::lock_guard lock(shared->mutex);
            // Logged before the throw check, so a throwing factory still leaves its thread and
            // mark behind.
            shared->probe.factory_threads.push_back(current_thread_name());
            shared->probe.factory_config_marks.push_back(config_value(*config, "test.mark"));
            throw_at(PipeStep::Factory, shared->probe);
            return std::make_unique<PipeSubtransport>(scheme + "://", shared);
        }};
    if (auto registered = register_subtransport_scheme(scheme, std::move(factory)); !registered)
        return std::unexpected(registered.error());
    return PipeTransport(scheme, std::move(shared));
}

std::string PipeTransport::url(const std::string& path) const {
    return scheme_ + "://" + path;
}

std::string config_value(git_config& config, const std::string& key) {
    GitBuf value;
    // Gives an empty string for a missing key and for any other lookup error alike.
    if (git_config_get_string_buf(value.get(), &config, key.c_str()) < 0)
        return "";
    return value.str();
}

} // namespace git_client::testing
