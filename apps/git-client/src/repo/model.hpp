// The repository model: plain values describing one repository at one moment. Nothing here
// refers back to libgit2, so snapshots can be copied, compared and built in tests.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace git_client {

enum class ChangeArea : uint8_t { Staged = 0, Unstaged = 1, Untracked = 2 };
enum class ChangeKind : uint8_t {
    Added = 0,
    Modified = 1,
    Deleted = 2,
    Renamed = 3,
    Untracked = 4,
    Conflicted = 5,
    // A file that became a link or a submodule, or the other way round.
    TypeChanged = 6
};

[[nodiscard]] std::string_view wire_name(ChangeArea area);
[[nodiscard]] std::optional<ChangeArea> change_area_from_wire(std::string_view name);
[[nodiscard]] std::string_view badge(ChangeKind kind);

struct ChangeEntry {
    std::string path;
    std::optional<std::string> old_path;
    uint32_t additions = 0;
    uint32_t deletions = 0;
    ChangeArea area = ChangeArea::Staged;
    ChangeKind kind = ChangeKind::Modified;

    bool operator==(const ChangeEntry&) const = default;
};

// One file a commit changed, against its first parent.
struct CommitFile {
    std::string path;
    std::optional<std::string> old_path; // a rename's source
    uint32_t additions = 0;
    uint32_t deletions = 0;
    ChangeKind kind = ChangeKind::Modified;
    // git counts no lines of a binary file: it shows "-" where the counts would be.
    bool binary = false;

    bool operator==(const CommitFile&) const = default;
};

enum class RefKind : uint8_t { Head = 0, Local = 1, Remote = 2, Tag = 3 };

struct RefLabel {
    std::string name;
    RefKind kind = RefKind::Local;

    bool operator==(const RefLabel&) const = default;
};

struct CommitSummary {
    std::string id;
    std::string summary;
    std::string body;
    std::string author_name;
    std::string author_email;
    std::string relative_time;
    std::vector<std::string> parents;
    std::vector<RefLabel> refs;
    std::vector<ChangeEntry> files;
    int64_t time = 0;
    uint64_t lane = 0;

    bool operator==(const CommitSummary&) const = default;
};

struct BranchEntry {
    std::string name;
    std::string short_id;
    std::optional<std::string> upstream;
    uint32_t ahead = 0;
    uint32_t behind = 0;
    bool is_head = false;
    bool is_remote = false;

    bool operator==(const BranchEntry&) const = default;
};

struct TagEntry {
    std::string name;
    std::string short_id;
    std::optional<std::string> message;

    bool operator==(const TagEntry&) const = default;
};

struct StashEntry {
    std::string message;
    std::string branch;
    uint64_t index = 0;

    bool operator==(const StashEntry&) const = default;
};

struct RemoteEntry {
    std::string name;
    std::string url;

    bool operator==(const RemoteEntry&) const = default;
};

struct RepoSnapshot {
    std::string name;
    std::string head;
    std::string workdir;
    std::vector<ChangeEntry> staged;
    std::vector<ChangeEntry> unstaged;
    std::vector<ChangeEntry> untracked;
    std::vector<CommitSummary> history;
    std::vector<BranchEntry> branches;
    std::vector<TagEntry> tags;
    std::vector<StashEntry> stashes;
    std::vector<RemoteEntry> remotes;
    std::string user_name;
    std::string user_email;
    uint64_t graph_width = 0;

    bool operator==(const RepoSnapshot&) const = default;

    [[nodiscard]] const std::vector<ChangeEntry>& list(ChangeArea area) const;
    [[nodiscard]] std::vector<ChangeEntry>& list(ChangeArea area);
};

// --- diffs ---

enum class DiffLineKind : uint8_t {
    Context = 0,
    Added = 1,
    Deleted = 2,
    HunkHeader = 3,
    FileHeader = 4
};

struct DiffLine {
    std::string text;
    std::optional<uint32_t> old_no;
    std::optional<uint32_t> new_no;
    uint64_t hunk = 0;
    DiffLineKind kind = DiffLineKind::Context;

    bool operator==(const DiffLine&) const = default;
};

struct DiffHunk {
    std::string heading;
    uint64_t start = 0;
    uint64_t end = 0;
    uint32_t old_start = 1;
    uint32_t new_start = 1;

    bool operator==(const DiffHunk&) const = default;
};

struct FileDiff {
    std::string path;
    std::string language;
    std::vector<DiffLine> lines;
    std::vector<DiffHunk> hunks;
    std::optional<std::string> old_path;
    bool is_new = false;
    bool is_deleted = false;
    bool is_binary = false;

    bool operator==(const FileDiff&) const = default;
};

enum class DiffLayout : uint8_t { Unified = 0, Split = 1 };
[[nodiscard]] std::string_view layout_name(DiffLayout layout);

// Key: (path, staged). Staged diffs compare HEAD with the index; the others the index with the
// working tree, untracked files included.
using DiffKey = std::pair<std::string, bool>;
using DiffTable = std::map<DiffKey, FileDiff>;

// --- history graph ---

struct GraphEdge {
    uint64_t from_row = 0;
    uint64_t from_lane = 0;
    uint64_t to_row = 0;
    uint64_t to_lane = 0;

    bool operator==(const GraphEdge&) const = default;
};

struct HistoryGraph {
    std::vector<uint64_t> lanes;
    std::vector<GraphEdge> edges;
    uint64_t width = 1;

    bool operator==(const HistoryGraph&) const = default;
};

// Lays out the lanes of a history window; writes each commit's lane into `history` too.
[[nodiscard]] HistoryGraph compute_graph(std::vector<CommitSummary>& history);

// Loaded snapshots never carry more than this many history rows.
inline constexpr size_t history_window = 400;

} // namespace git_client
