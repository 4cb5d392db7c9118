/*
 * Drives the git command line to build repositories for tests. run_command forks and execs a
 * program, feeds its standard input from a string, collects standard output and error from one
 * shared pipe and waits for the exit status. TestRepo keeps a directory and sends every git call
 * through try_git, which runs `git` there. git does the same but also records a non-fatal gtest
 * failure on a non-zero status. The commit helpers chain write, add and commit, then read the new
 * id back with rev-parse.
 */
#include "support/test_repo.hpp"

#include "support/sandbox.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace git_client::testing {

CommandResult run_command(const std::filesystem::path& cwd, const std::vector<std::string>& argv,
                          const std::string& input) {
    // Built before the fork: the child of a process with other threads running (readers,
    // watchers, loads) must not allocate, or it can wait for ever on a lock one of them held.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Close-on-exec, so that a command another thread starts meanwhile holds no end of them.
    int in_pipe[2], out_pipe[2];
    // On failure the caller gets a default CommandResult: status -1 and no output.
    if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        // Both streams share one pipe, so out holds them in the order the child wrote them.
        dup2(out_pipe[1], 2);
        close(in_pipe[0]);
        close(in_pipe[1]);
        close(out_pipe[0]);
        close(out_pipe[1]);
        if (chdir(cwd.c_str()) != 0)
            _exit(127);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    size_t written = 0;
    while (written < input.size()) {
        const ssize_t n = ::write(in_pipe[1], input.data() + written, input.size() - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    // Closing the write end gives the child end of input.
    close(in_pipe[1]);
    CommandResult result;
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t n = ::read(out_pipe[0], buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means every write end is closed, normally because the child exited; any error other
        // than EINTR also stops reading.
        if (n <= 0)
            break;
        result.out.append(buffer.data(), static_cast<size_t>(n));
    }
    close(out_pipe[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal reports -1, the same as a command that never ran.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string TestRepo::head_id() const {
    std::string id = git({"rev-parse", "HEAD"});
    // rev-parse prints the id followed by a newline; stripping it leaves the bare id that callers
    // compare.
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r'))
        id.pop_back();
    return id;
}

TestRepo::TestRepo(const std::string& hint, bool bare) : dir_(make_temp_dir(hint)) {
    // -b main fixes the first branch's name whatever the configuration says; conflict_on relies on
    // it.
    std::vector<std::string> args = {"init", "-q", "-b", "main"};
    if (bare)
        args.push_back("--bare");
    git(args);
}

TestRepo TestRepo::at(const std::filesystem::path& dir) {
    return TestRepo(Existing{}, dir);
}

CommandResult TestRepo::try_git(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {"git"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_command(dir_, argv);
}

std::string TestRepo::git(const std::vector<std::string>& args) const {
    const CommandResult result = try_git(args);
    if (result.status != 0) {
        std::string joined;
        for (const auto& a : args)
            joined += " " + a;
        // Non-fatal, so the test goes on and the output is still returned.
        ADD_FAILURE() << "git" << joined << " failed (" << result.status << "): " << result.out;
    }
    return result.out;
}

std::string TestRepo::git(std::initializer_list<std::string> args) const {
    return git(std::vector<std::string>(args));
}

void TestRepo::write(const std::string& relative, const std::string& content) const {
    const auto file = dir_ / relative;
    std::filesystem::create_directories(file.parent_path());
    // Binary and truncating: the file ends up holding exactly `content`.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string TestRepo::read(const std::string& relative) const {
    // A missing file leaves nothing to copy, so read returns an empty string.
    std::ifstream in(dir_ / relative, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void TestRepo::remove(const std::string& relative) const {
    std::filesystem::remove(dir_ / relative);
}

std::string TestRepo::commit_file(const std::string& relative, const std::string& content,
                                  const std::string& message) const {
    write(relative, content);
    git({"add", "--", relative});
    git({"commit", "-q", "-m", message});
    return head_id();
}

std::string TestRepo::commit_empty(const std::string& message) const {
    git({"commit", "-q", "--allow-empty", "-m", message});
    return head_id();
}

bool TestRepo::conflict_on(const std::string& relative) const {
    // The base commit must come first, so that both branches change the same line from a shared
    // ancestor.
    commit_file(relative, "base\n", "base");
    git({"checkout", "-q", "-b", "other"});
    commit_file(relative, "theirs\n", "theirs");
    git({"checkout", "-q", "main"});
    commit_file(relative, "ours\n", "ours");
    // try_git rather than git, because a failing merge is the expected outcome here.
    return try_git({"merge", "-q", "other"}).status != 0;
}

} // namespace git_client::testing
