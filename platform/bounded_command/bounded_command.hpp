// Runs a child process with a time bound and an output bound. A child that breaks a bound is
// killed together with everything it started, so nothing outlives the call.
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace bounded_command {

struct Invocation {
    // Looked up on PATH unless it contains a '/'.
    std::string program;
    std::vector<std::string> arguments;
    // Written to the child's standard input, which is then closed.
    std::string input;
    // The most bytes accepted on standard output, and separately on standard error.
    std::size_t output_limit = 0;
    // From start until the child has exited and closed its output.
    std::chrono::milliseconds time_limit{0};
};

struct ExitStatus {
    std::optional<int> code;   // set when the child exited
    std::optional<int> signal; // set when a signal ended it
    [[nodiscard]] bool success() const { return code == 0; }
};

struct Completed {
    std::string standard_output;
    std::string standard_error;
    ExitStatus status;
};

enum class FailureKind {
    ProgramNotFound,
    StartFailed,
    TimedOut,
    OutputLimitExceeded,
    IoFailed,
};

struct Failure {
    FailureKind kind = FailureKind::StartFailed;
    std::string message;
};

// Starts the program in a process group of its own and waits for it within the bounds.
[[nodiscard]] std::expected<Completed, Failure> run(const Invocation& invocation);

} // namespace bounded_command
