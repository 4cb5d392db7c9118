// A real OpenSSH server and real SSH agents on 127.0.0.1 for the SSH transport tests. They start
// on first use, once per test binary, with keys generated once per run, and stop when the run
// ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace git_client::testing {

enum class TestKey {
    Ed25519,     // authorized
    Rsa,         // authorized; must sign with rsa-sha2-256/512
    Certificate, // only its CA-signed certificate is in the agent; the server trusts the CA
    Stranger,    // not authorized
    Echo,        // authorized with the forced command "cat": echoes what it is sent
    Killed,      // authorized with a forced command that kills itself with a signal
};

// A child process stopped by its pid when the owner goes.
class ChildProcess {
  public:
    ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& log);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] bool running();

  private:
    pid_t pid_ = -1;
};

class SshServer {
  public:
    // The binary's server, started on first call.
    static SshServer& instance();
    // Stops the server and the agents if they were started.
    static void stop_all();

    // Empty when the server runs, else what went wrong while starting it.
    [[nodiscard]] const std::string& problem() const { return problem_; }

    [[nodiscard]] std::uint16_t port() const { return port_; }
    // "ssh://root@127.0.0.1:{port}{repository}".
    [[nodiscard]] std::string url(const std::filesystem::path& repository) const;
    // "[127.0.0.1]:{port}", the name the server is listed under in known_hosts.
    [[nodiscard]] std::string listed_name() const;
    // The server's host key as known_hosts lists it: "ssh-ed25519 AAAA...".
    [[nodiscard]] const std::string& host_key() const { return host_key_; }
    // A valid ed25519 key that is not the server's.
    [[nodiscard]] const std::string& other_key() const { return other_key_; }
    // Whether the server also listens on 127.0.0.2 port 22, for scp-like addresses (which have
    // no port); another program may hold that port.
    [[nodiscard]] bool serves_default_port() const { return serves_default_port_; }

    // The socket of an agent that holds exactly `keys`, in that order; started on first request.
    [[nodiscard]] std::string agent(const std::vector<TestKey>& keys);
    // The local ports of the connections the server accepted, in order.
    [[nodiscard]] std::vector<int> accepted_ports() const;
    // Waits, boundedly, for the server to log the connection accepted after the first `seen`
    // ones (it may log it after the client has been let in), and answers its port.
    [[nodiscard]] std::optional<int> wait_for_accepted_port(size_t seen) const;
    // Waits, boundedly, until the server's log holds `line`.
    [[nodiscard]] bool wait_for_log(const std::string& line) const;

  private:
    SshServer();
    void start();
    [[nodiscard]] std::string log() const;

    std::filesystem::path dir_;
    std::string problem_;
    std::uint16_t port_ = 0;
    std::string host_key_;
    std::string other_key_;
    bool serves_default_port_ = false;
    std::unique_ptr<ChildProcess> sshd_;
    std::map<std::vector<TestKey>, std::pair<std::string, std::unique_ptr<ChildProcess>>> agents_;
};

// Base of the tests that talk to the server: the test stops early when it could not start.
class SshServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sshd = &SshServer::instance();
        ASSERT_TRUE(sshd->problem().empty()) << sshd->problem();
    }
    SshServer* sshd = nullptr;
};

} // namespace git_client::testing
