/*
 * Starts one OpenSSH server, plus ssh-agents as needed, as child processes for the tests in a test
 * binary. instance() creates the server lazily, and start() generates keys, writes authorized_keys
 * and sshd_config into a temporary directory, spawns /usr/sbin/sshd, and polls /proc until the
 * server's own pid listens. Failures are recorded in problem_ rather than thrown. Agents start on
 * request, one per distinct key list, and ChildProcess terminates its child when its owner is
 * destroyed. A global gtest environment destroys the server after the last test, and every log
 * query reads sshd.log afresh.
 */
#include "ssh_transport/ssh_server_fixture.hpp"

#include "handle_owners/unique_fd.hpp"
#include "support/sandbox.hpp"
#include "support/test_repo.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fmt/core.h>
#include <fstream>
#include <netinet/in.h>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace git_client::testing {
namespace {

// Servers reach LISTEN within tens of milliseconds; the bound only matters when one fails.
constexpr auto readiness_bound = std::chrono::seconds(10);
constexpr auto readiness_poll = std::chrono::milliseconds(10);

// Checks `ready` until it holds or the readiness bound passes.
template <typename Condition> bool wait_until(Condition ready) {
    // Uses the monotonic clock so changes to wall-clock time neither stretch nor cut the 10-second
    // bound; the condition is checked before each deadline test, so a condition that holds on the
    // last poll still returns true.
    const auto deadline = std::chrono::steady_clock::now() + readiness_bound;
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(readiness_poll);
    }
    return true;
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const std::filesystem::path& path, const std::string& text) {
    // Truncates any previous contents; the temporary stream flushes and closes at the end of the
    // statement.
    std::ofstream(path) << text;
}

std::string first_line(const std::string& text) {
    // Without a newline, find returns npos and substr keeps the whole text.
    return text.substr(0, text.find('\n'));
}

// "ssh-ed25519 AAAA... comment" -> "ssh-ed25519 AAAA...".
std::string public_key(const std::filesystem::path& file) {
    const std::string line = first_line(read_text(file));
    // Cuts before the second space: in "ssh-ed25519 AAAA x" the first space is at 11, and the
    // search from 12 finds the space after the key data. With no comment, the second find gives
    // npos and the whole line is kept.
    return line.substr(0, line.find(' ', line.find(' ') + 1));
}

std::uint16_t free_port() {
    // Binding port 0 lets the kernel pick a free loopback port, which getsockname reads back. The
    // socket closes on return, so another process may take the port before sshd binds it; this is
    // why start retries.
    const handle_owners::UniqueFd socket(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Whether `pid` itself holds a listening socket on `address`:`port` (from /proc/net/tcp, where
// 127.0.0.1 reads 0100007F).
bool listens(pid_t pid, const std::string& address, std::uint16_t port) {
    // The local address column is the hex address, a colon and four hex digits of port; for
    // example, port 2222 gives "0100007F:08AE".
    const std::string local = fmt::format("{}:{:04X}", address, port);
    std::istringstream table(read_text("/proc/net/tcp"));
    std::string line;
    // Skips the header row.
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local_address, remote_address, state, skip, inode;
        fields >> slot >> local_address >> remote_address >> state;
        // Skips the five columns between the state and the inode.
        for (int i = 0; i < 5; ++i)
            fields >> skip;
        fields >> inode;
        // Only rows for the wanted address in the listening state 0A are matched against the
        // process's descriptors.
        if (local_address != local || state != "0A")
            continue;
        const std::string wanted = "socket:[" + inode + "]";
        std::error_code error;
        // Matching the inode among the pid's own descriptors keeps another program listening on
        // the same address from counting. If the fd directory cannot be read, the error yields an
        // empty iteration and the row does not match.
        for (const auto& fd :
             std::filesystem::directory_iterator(fmt::format("/proc/{}/fd", pid), error)) {
            std::error_code ignored;
            if (std::filesystem::read_symlink(fd.path(), ignored).string() == wanted)
                return true;
        }
    }
    return false;
}

std::string key_name(TestKey key) {
    switch (key) {
    case TestKey::Ed25519:
        return "id_ed25519";
    case TestKey::Rsa:
        return "id_rsa";
    case TestKey::Certificate:
        return "id_cert";
    case TestKey::Stranger:
        return "id_stranger";
    case TestKey::Echo:
        return "id_echo";
    case TestKey::Killed:
        return "id_killed";
    }
    return "";
}

std::unique_ptr<SshServer>& server_slot() {
    // A function-local static, so the server outlives every test and is created only on the first
    // instance() call.
    static std::unique_ptr<SshServer> server;
    return server;
}

class StopServersAtEnd : public ::testing::Environment {
  public:
    void TearDown() override { SshServer::stop_all(); }
};

[[maybe_unused]] const auto* const stop_servers_at_end =
    ::testing::AddGlobalTestEnvironment(new StopServersAtEnd);

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets /dev/null as stdin and appends stdout and stderr to `log`; the dup2 runs
    // after the open, so descriptor 2 points at the same file.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // posix_spawnp searches PATH for args[0]. On failure pid_ is -1, so running() is false and the
    // destructor does nothing; the argument pointers borrow from argv, which outlives the call.
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (!running())
        return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

bool ChildProcess::running() {
    if (pid_ < 0)
        return false;
    int status = 0;
    // A zero result means the child has not exited. Any other result means it was reaped or cannot
    // be waited for, and clearing pid_ ensures that pid is never signalled again.
    if (::waitpid(pid_, &status, WNOHANG) == 0)
        return true;
    pid_ = -1;
    return false;
}

SshServer& SshServer::instance() {
    auto& server = server_slot();
    if (!server) {
        // start() runs only once even if it fails, so every later test sees the same problem_
        // instead of retrying.
        server.reset(new SshServer());
        server->start();
    }
    return *server;
}

void SshServer::stop_all() {
    server_slot().reset();
}

SshServer::SshServer() : dir_(make_temp_dir("ssh-server")) {}

void SshServer::start() {
    // sshd refuses to start without its privilege separation directory.
    std::filesystem::create_directories("/run/sshd");
    const auto keygen = [this](const std::string& name, const std::string& type) {
        std::vector<std::string> argv{"ssh-keygen", "-q", "-N", "", "-C", name, "-t", type};
        // A bit size is passed only for the RSA key.
        if (type == "rsa")
            argv.insert(argv.end(), {"-b", "2048"});
        argv.insert(argv.end(), {"-f", (dir_ / name).string()});
        return run_command(dir_, argv).status == 0;
    };
    // The && chain stops at the first failing command. The last step signs id_cert.pub with the ca
    // key, using identity test-cert and principal root, valid from five minutes ago for 3650 days.
    const bool keys_made =
        keygen("host_ed25519", "ed25519") && keygen("ca", "ed25519") &&
        keygen("id_ed25519", "ed25519") && keygen("id_rsa", "rsa") &&
        keygen("id_cert", "ed25519") && keygen("id_stranger", "ed25519") &&
        keygen("id_echo", "ed25519") && keygen("id_killed", "ed25519") &&
        run_command(dir_, {"ssh-keygen", "-q", "-s", (dir_ / "ca").string(), "-I", "test-cert",
                           "-n", "root", "-V", "-5m:+3650d", (dir_ / "id_cert.pub").string()})
                .status == 0;
    if (!keys_made) {
        problem_ = "ssh-keygen failed";
        return;
    }
    host_key_ = public_key(dir_ / "host_ed25519.pub");
    // ca.pub is a valid ed25519 key that differs from the host key, and other_key() hands it out.
    other_key_ = public_key(dir_ / "ca.pub");
    // Only the ed25519 and rsa keys are authorized plainly, and echo and killed get forced
    // commands. The stranger key is absent, and the certificate is accepted through
    // TrustedUserCAKeys rather than listed here.
    write_text(dir_ / "authorized_keys",
               public_key(dir_ / "id_ed25519.pub") + "\n" + public_key(dir_ / "id_rsa.pub") + "\n" +
                   "command=\"exec cat\" " + public_key(dir_ / "id_echo.pub") + "\n" +
                   "command=\"kill -KILL $$\" " + public_key(dir_ / "id_killed.pub") + "\n");

    // sshd runs the remote commands through root's login shell. bash reads root's real ~/.bashrc
    // when sshd starts it as a top-level shell, which is slow here; SHLVL=1 makes it a nested
    // shell that reads nothing.
    for (int attempt = 0; attempt < 3 && !sshd_; ++attempt) {
        // Each attempt takes a fresh port and rewrites the config, in case another process took
        // the previous one.
        port_ = free_port();
        write_text(dir_ / "sshd_config",
                   fmt::format(R"(ListenAddress 127.0.0.2:22
ListenAddress 127.0.0.1:{port}
HostKey {dir}/host_ed25519
PidFile {dir}/sshd.pid
AuthorizedKeysFile {dir}/authorized_keys
TrustedUserCAKeys {dir}/ca.pub
StrictModes no
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
UsePAM no
AcceptEnv GIT_PROTOCOL
SetEnv SHLVL=1
MaxStartups 100
LogLevel VERBOSE
)",
                               fmt::arg("port", port_), fmt::arg("dir", dir_.string())));
        // sshd insists on being started by its absolute path.
        sshd_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/sbin/sshd", "-D", "-E", (dir_ / "sshd.log").string(),
                                     "-f", (dir_ / "sshd_config").string()},
            dir_ / "sshd.out");
        const pid_t pid = sshd_->pid();
        // The wait ends early if sshd exits. A timeout or an exit resets sshd_, which terminates
        // the child and lets the loop try again, up to three attempts.
        if (!wait_until([&] { return !sshd_->running() || listens(pid, "0100007F", port_); }) ||
            !sshd_->running())
            sshd_.reset();
    }
    if (!sshd_) {
        // The log contents are included so a failing test shows why sshd stopped.
        problem_ = "sshd did not start; see " + (dir_ / "sshd.log").string() + ": " + log();
        return;
    }
    const pid_t pid = sshd_->pid();
    wait_until([&] {
        serves_default_port_ = listens(pid, "0200007F", 22);
        return serves_default_port_ ||
               log().find("Bind to port 22 on 127.0.0.2 failed") != std::string::npos;
    });
}

std::string SshServer::url(const std::filesystem::path& repository) const {
    return fmt::format("ssh://root@127.0.0.1:{}{}", port_, repository.string());
}

std::string SshServer::listed_name() const {
    return fmt::format("[127.0.0.1]:{}", port_);
}

std::string SshServer::agent(const std::vector<TestKey>& keys) {
    // operator[] inserts an empty entry on first use. The map compares key lists element by
    // element, so the same keys in another order get their own agent.
    auto& [socket, process] = agents_[keys];
    if (process)
        return socket;
    // agents_.size() is read after the insert, so the first agent's socket is agent-1.sock.
    socket = (dir_ / fmt::format("agent-{}.sock", agents_.size())).string();
    process = std::make_unique<ChildProcess>(
        std::vector<std::string>{"ssh-agent", "-D", "-a", socket}, dir_ / "agent.log");
    // If the socket never appears, the entry keeps its process, so later calls with the same keys
    // return this socket without another start.
    if (!wait_until([&] { return std::filesystem::is_socket(socket); })) {
        ADD_FAILURE() << "ssh-agent did not start";
        return socket;
    }
    const auto ssh_add = [&](std::vector<std::string> args) {
        // env sets SSH_AUTH_SOCK for ssh-add alone and leaves the test process's environment
        // untouched.
        args.insert(args.begin(), {"env", "SSH_AUTH_SOCK=" + socket, "ssh-add", "-q"});
        const auto added = run_command(dir_, args);
        EXPECT_EQ(added.status, 0) << added.out;
    };
    for (const TestKey key : keys) {
        const auto file = dir_ / key_name(key);
        ssh_add({file.string()});
        // Adding a key loads its certificate beside it too; removing the plain key leaves the
        // certificate alone in the agent.
        if (key == TestKey::Certificate)
            ssh_add({"-d", file.string() + ".pub"});
    }
    return socket;
}

std::vector<int> SshServer::accepted_ports() const {
    // Built once; each match captures the client port from the accept line that sshd writes at
    // LogLevel VERBOSE.
    static const std::regex accepted(R"(Accepted publickey for root from 127\.0\.0\.1 port (\d+))");
    std::vector<int> ports;
    const std::string text = log();
    for (auto match = std::sregex_iterator(text.begin(), text.end(), accepted);
         match != std::sregex_iterator(); ++match)
        ports.push_back(std::stoi((*match)[1]));
    return ports;
}

std::optional<int> SshServer::wait_for_accepted_port(size_t seen) const {
    std::vector<int> ports;
    // Re-reads the log until it holds more than `seen` accept lines; with seen at 2 and three
    // lines present, it answers ports[2], the third connection's port.
    if (!wait_until([&] { return (ports = accepted_ports()).size() > seen; }))
        return std::nullopt;
    return ports[seen];
}

bool SshServer::wait_for_log(const std::string& line) const {
    return wait_until([&] { return log().find(line) != std::string::npos; });
}

std::string SshServer::log() const {
    // Reads the file on every call, so waits see lines that sshd appended since the previous read.
    return read_text(dir_ / "sshd.log");
}

} // namespace git_client::testing
