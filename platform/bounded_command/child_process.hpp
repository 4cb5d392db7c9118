// Starting a child in its own process group, and making sure it is gone afterwards (internal to
// bounded_command).
#pragma once

#include "bounded_command/bounded_command.hpp"
#include "handle_owners/unique_fd.hpp"

#include <sys/types.h>

namespace bounded_command {

// The parent's ends of the child's standard streams.
struct ChildStreams {
    handle_owners::UniqueFd input;
    handle_owners::UniqueFd output;
    handle_owners::UniqueFd error;
};

// A started child. Until it is reaped, its process id (and so its group id) stays reserved, so
// killing the group can never reach an unrelated process. Destroying an unreaped child kills its
// whole group and reaps it.
class ChildProcess {
  public:
    ChildProcess(pid_t pid, handle_owners::UniqueFd exit_notifier)
        : pid_(pid), exit_notifier_(std::move(exit_notifier)) {}
    ChildProcess(ChildProcess&& other) noexcept
        : pid_(std::exchange(other.pid_, -1)), exit_notifier_(std::move(other.exit_notifier_)) {}
    ChildProcess& operator=(ChildProcess&&) = delete;
    ~ChildProcess();

    // Readable once the child has exited; absent on kernels without process descriptors.
    [[nodiscard]] int exit_notifier() const { return exit_notifier_.get(); }
    // Whether the child has exited, without reaping it.
    [[nodiscard]] bool has_exited() const;
    // Waits for the exited child and releases its process id.
    [[nodiscard]] ExitStatus reap();

  private:
    pid_t pid_;
    handle_owners::UniqueFd exit_notifier_;
};

struct Started {
    ChildProcess child;
    ChildStreams streams;
};

// Starts `program` (a path) with `argv` (argv[0] included) and pipes on its standard streams.
[[nodiscard]] std::expected<Started, Failure> start_child(const std::string& program,
                                                          const std::vector<std::string>& argv);

} // namespace bounded_command
