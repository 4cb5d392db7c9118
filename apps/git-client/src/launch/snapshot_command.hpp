// "--snapshot [PATH]": the diagnostic that prints the snapshot of a repository as JSON, handled
// before the window's launcher sees the command line.
#pragma once

#include <span>
#include <string_view>

namespace git_client {

[[nodiscard]] bool snapshot_requested(std::span<const std::string_view> arguments);

// Prints the snapshot of PATH (else of the launch's repository or the demonstration); answers
// the exit status: 0, 1 when no repository is found, 2 for an unknown switch.
[[nodiscard]] int print_snapshot_command(std::span<const std::string_view> arguments);

} // namespace git_client
