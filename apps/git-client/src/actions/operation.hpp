// Requests about the repository, from the window and from the action host: navigation (which
// screen and which item is shown) and Git operations. They travel as encoded actions of the type
// "git_client.operation" whose JSON names the variant and carries its fields.
#pragma once

#include "core/error.hpp"
#include "orvo_actions/action_error.hpp"
#include "orvo_actions/encoded_action.hpp"

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

namespace git_client {

inline constexpr std::string_view operation_type_id = "git_client.operation";

// --- navigation ---

struct ShowChanges {
    bool operator==(const ShowChanges&) const = default;
};
struct ShowHistory {
    bool operator==(const ShowHistory&) const = default;
};
struct ShowBranches {
    bool operator==(const ShowBranches&) const = default;
};
// Selects a changed file. `area` is meant to be a wire name of ChangeArea; other texts decode
// and are refused when the request is carried out.
struct OpenChange {
    std::string area;
    std::string path;
    bool operator==(const OpenChange&) const = default;
};
// Selects a commit of the history window by its full id.
struct OpenCommit {
    std::string id;
    bool operator==(const OpenCommit&) const = default;
};

// --- Git operations ---

struct StageAll {
    bool operator==(const StageAll&) const = default;
};
struct UnstageAll {
    bool operator==(const UnstageAll&) const = default;
};
struct StageFile {
    std::string path;
    bool operator==(const StageFile&) const = default;
};
struct UnstageFile {
    std::string path;
    bool operator==(const UnstageFile&) const = default;
};
struct DiscardFile {
    std::string path;
    bool operator==(const DiscardFile&) const = default;
};
struct Commit {
    std::string message;
    bool operator==(const Commit&) const = default;
};
struct CreateBranch {
    std::string name;
    bool operator==(const CreateBranch&) const = default;
};
struct CheckoutBranch {
    std::string name;
    bool operator==(const CheckoutBranch&) const = default;
};
struct DeleteBranch {
    std::string name;
    bool operator==(const DeleteBranch&) const = default;
};
struct SaveStash {
    std::string message;
    bool operator==(const SaveStash&) const = default;
};
// 0 is the newest stash.
struct ApplyStash {
    std::size_t index = 0;
    bool operator==(const ApplyStash&) const = default;
};
// The remote operations, run on the remote worker.
struct Fetch {
    std::string remote;
    bool operator==(const Fetch&) const = default;
};
struct Pull {
    std::string remote;
    bool operator==(const Pull&) const = default;
};
struct Push {
    std::string remote;
    bool operator==(const Push&) const = default;
};

// --- navigation added later ---

// Shows a branch or a tag in its card on the Branches & Remotes screen. `kind` is meant to be
// "branch", "remote-branch" or "tag"; other texts decode and are refused when carried out.
struct ShowReference {
    std::string kind;
    std::string name;
    bool operator==(const ShowReference&) const = default;
};

// --- Git operations added later ---

// Lines of a changed file, named by the numbers the diff's gutter shows: "-12" is old line 12 (a
// deleted line), "+14" new line 14 (an added line), "+14..16" a run of them, several joined by
// commas ("-3, +4..6"). Stage and discard address the file's unstaged (or untracked) diff,
// unstage its staged diff; a number that is no added or deleted line of that diff is refused.
struct StageLines {
    std::string path;
    std::string lines;
    bool operator==(const StageLines&) const = default;
};
struct UnstageLines {
    std::string path;
    std::string lines;
    bool operator==(const UnstageLines&) const = default;
};
struct DiscardLines {
    std::string path;
    std::string lines;
    bool operator==(const DiscardLines&) const = default;
};
// Replaces the last commit by one of the index with `message` exactly as given, its author kept.
struct AmendCommit {
    std::string message;
    bool operator==(const AmendCommit&) const = default;
};

// Variants in declaration order: the index is part of the interface (0 to 4 navigation, 5 to 18
// Git operations, 16 to 18 of them remote, 19 navigation, 20 to 23 Git operations).
using GitClientOperation =
    std::variant<ShowChanges, ShowHistory, ShowBranches, OpenChange, OpenCommit, StageAll,
                 UnstageAll, StageFile, UnstageFile, DiscardFile, Commit, CreateBranch,
                 CheckoutBranch, DeleteBranch, SaveStash, ApplyStash, Fetch, Pull, Push,
                 ShowReference, StageLines, UnstageLines, DiscardLines, AmendCommit>;

// navigation_operation for variants 0 to 4 and 19, repository_operation for the rest.
[[nodiscard]] orvo_actions::OperationType operation_type(const GitClientOperation& operation);

// Compact JSON under "git_client.operation". Fails (code orvo.serialization_failed) when a text
// is not valid UTF-8.
[[nodiscard]] std::expected<orvo_actions::EncodedAction, orvo_actions::ActionError>
encode_operation(const GitClientOperation& operation);

// Parses the JSON form; a failure is the reader's text, which names the problem and its line and
// column.
[[nodiscard]] Result<GitClientOperation> decode_operation(std::string_view json);
// The same for an encoded action, which must carry the type "git_client.operation".
[[nodiscard]] Result<GitClientOperation>
decode_operation(const orvo_actions::EncodedAction& action);

} // namespace git_client
