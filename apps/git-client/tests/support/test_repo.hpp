// Builds real repositories for tests through the git command line, the reference tool.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace git_client::testing {

struct CommandResult {
    int status = -1;
    std::string out; // standard output and standard error together
};

// Runs a program with arguments (no shell) in `cwd`; returns its exit status and output.
[[nodiscard]] CommandResult run_command(const std::filesystem::path& cwd,
                                        const std::vector<std::string>& argv,
                                        const std::string& input = "");

class TestRepo {
  public:
    // `git init -b main` in a fresh temporary directory (bare when asked).
    explicit TestRepo(const std::string& hint = "repo", bool bare = false);
    // Wraps an existing directory.
    static TestRepo at(const std::filesystem::path& dir);

    [[nodiscard]] const std::filesystem::path& path() const { return dir_; }

    // Runs `git <args>` in the repository and fails the current test when it fails.
    std::string git(std::initializer_list<std::string> args) const;
    std::string git(const std::vector<std::string>& args) const;
    // Runs `git <args>` and returns the result without asserting.
    [[nodiscard]] CommandResult try_git(const std::vector<std::string>& args) const;

    void write(const std::string& relative, const std::string& content) const;
    [[nodiscard]] std::string read(const std::string& relative) const;
    void remove(const std::string& relative) const;

    // Writes, stages and commits one file; returns the new commit's id.
    std::string commit_file(const std::string& relative, const std::string& content,
                            const std::string& message) const;
    // The full id HEAD resolves to.
    [[nodiscard]] std::string head_id() const;
    // `git commit --allow-empty` with the message; returns the new commit's id.
    std::string commit_empty(const std::string& message) const;
    // Commits "base" to `relative` on the current branch "main", "theirs" on a branch "other" and
    // "ours" on main, then merges "other": the merge stops with `relative` conflicted, its
    // markers in the working tree. False when git did not stop.
    [[nodiscard]] bool conflict_on(const std::string& relative) const;

  private:
    struct Existing {};
    TestRepo(Existing, std::filesystem::path dir) : dir_(std::move(dir)) {}
    std::filesystem::path dir_;
};

} // namespace git_client::testing
