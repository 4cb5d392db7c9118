// Helpers for tests that run the real window in a private session: child processes that are
// always stopped and reaped, bounded polling, and a free display number for a virtual X server.
#pragma once

#include "support/test_repo.hpp"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace git_client::testing {

// Every wait on a server, a bus or the window is bounded by this.
inline constexpr std::chrono::seconds session_patience{20};
inline constexpr std::chrono::milliseconds session_poll_interval{50};

// Polls `ready` until it holds or the patience runs out.
template <typename Ready>
bool wait_for(Ready&& ready, std::chrono::steady_clock::duration patience = session_patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(session_poll_interval);
    }
    return true;
}

// While it lives, processes that lose their parent under this one (a bus's helpers, started by a
// launcher that has exited) become children of this process, so that Child can reap them too.
class AdoptOrphans {
  public:
    AdoptOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~AdoptOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
    AdoptOrphans(const AdoptOrphans&) = delete;
    AdoptOrphans& operator=(const AdoptOrphans&) = delete;
};

// A child process in a process group of its own, with standard output and error going to a log
// file. When it goes out of scope the whole group is ended (SIGTERM, then SIGKILL when it does
// not go within the patience), so helpers it started go too; the child is reaped, and so are
// the helpers that this process adopted (see AdoptOrphans).
class Child {
  public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
          const std::filesystem::path& log) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<char*> env;
        for (const std::string& e : environment)
            env.push_back(const_cast<char*>(e.c_str()));
        env.push_back(nullptr);
        if (posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), env.data()) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ <= 0)
            return;
        kill(-pid_, SIGTERM);
        if (!wait_for([this] { return group_reaped(); }))
            kill(-pid_, SIGKILL);
        while (waitpid(-pid_, nullptr, 0) > 0) {
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    [[nodiscard]] bool started() const { return pid_ > 0; }
    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] bool running() const {
        if (pid_ <= 0 || exited_)
            return false;
        exited_ = waitpid(pid_, nullptr, WNOHANG) == pid_;
        return !exited_;
    }

  private:
    // Reaps what has ended of the group; true once no child of this process is left in it.
    bool group_reaped() {
        while (true) {
            const pid_t reaped = waitpid(-pid_, nullptr, WNOHANG);
            if (reaped == 0)
                return false;
            if (reaped < 0)
                return true; // ECHILD: nothing of the group left to wait for
            if (reaped == pid_)
                exited_ = true;
        }
    }

    pid_t pid_ = -1;
    mutable bool exited_ = false;
};

// This process's environment without the display, the buses, the Qt platform choice and a switch
// that turns the accessibility bridge off, plus `extra`.
inline std::vector<std::string> environment_with(const std::vector<std::string>& extra) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text = *entry;
        if (text.starts_with("DISPLAY=") || text.starts_with("WAYLAND_DISPLAY=") ||
            text.starts_with("QT_QPA_PLATFORM=") || text.starts_with("DBUS_SESSION_BUS_ADDRESS=") ||
            text.starts_with("AT_SPI_BUS_ADDRESS=") || text.starts_with("NO_AT_BRIDGE="))
            continue;
        environment.emplace_back(text);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
}

// A display number no server uses.
inline int free_display() {
    for (int number = 140; number < 240; ++number)
        if (!std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock") &&
            !std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
            return number;
    return -1;
}

// True once the X server of the display accepts clients and that server is `server`. The number
// was free when chosen, but another process may have taken it since: our server then fails on the
// display's lock and the display answers for the other one. The lock names its owner's pid.
inline bool display_up(const Child& server, int number) {
    const std::string display = ":" + std::to_string(number);
    std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
    pid_t owner = -1;
    return lock >> owner && owner == server.pid() && server.running() &&
           std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) &&
           run_command(std::filesystem::temp_directory_path(),
                       {"env", "DISPLAY=" + display, "xdotool", "getdisplaygeometry"})
                   .status == 0;
}

} // namespace git_client::testing
