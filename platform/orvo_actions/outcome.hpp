// What the application answers when the action host hands it a request, and what it reports
// when the host polls an action that is still running.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

namespace orvo_actions {

struct Completed {
    bool operator==(const Completed&) const = default;
};
// The action is not the application's; the host may offer it elsewhere.
struct NotHandled {
    bool operator==(const NotHandled&) const = default;
};
struct Failed {
    std::string text;
    bool operator==(const Failed&) const = default;
};
// The application took the action over; the host polls it by its lifecycle handle.
struct Pending {
    bool operator==(const Pending&) const = default;
};

// Answer of the plain perform call.
using ActionOutcome = std::variant<Completed, NotHandled, Failed>;
// Answer of the perform call that can follow a long-running action.
using LifecycleOutcome = std::variant<Completed, Pending, NotHandled, Failed>;

// Identifies one lifecycle-aware perform call, so that the host can poll its action later.
using LifecycleHandle = std::array<std::uint8_t, 16>;

// Answers of a poll of a pending action.
struct NothingNew {
    bool operator==(const NothingNew&) const = default;
};
struct Progress {
    std::string id;
    std::string text;
    bool operator==(const Progress&) const = default;
};
struct LifecycleFailed {
    std::string code;
    std::string text;
    bool operator==(const LifecycleFailed&) const = default;
};
using LifecyclePoll = std::variant<NothingNew, Progress, Completed, LifecycleFailed>;

} // namespace orvo_actions
