/*
 * Turns a repository snapshot, its history graph and its diff table into one indented JSON
 * document. Each helper maps one model type to a JSON object, and array_of applies a helper to
 * every element of a vector. snapshot_json builds the root from these helpers in a fixed key
 * order, because ordered_json keeps keys in insertion order. Remote URLs are written only after
 * passing through url_without_password. The result ends with a newline.
 */
#include "repo/snapshot_json.hpp"

#include "repo/url_without_password.hpp"

#include <nlohmann/json.hpp>

namespace git_client {
namespace {

using Json = nlohmann::ordered_json;

// An empty optional is written as null rather than left out, so objects of one kind always carry
// the same keys.
template <typename T> Json optional_value(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

std::string_view ref_kind_name(RefKind kind) {
    switch (kind) {
    case RefKind::Head:
        return "head";
    case RefKind::Local:
        return "local";
    case RefKind::Remote:
        return "remote";
    case RefKind::Tag:
        return "tag";
    }
    // Reached only for a value outside the four enumerators, such as one cast from an integer; it
    // is written as a local ref instead of leaving the function without a return value.
    return "local";
}

std::string_view line_kind_name(DiffLineKind kind) {
    switch (kind) {
    case DiffLineKind::Context:
        return "context";
    case DiffLineKind::Added:
        return "added";
    case DiffLineKind::Deleted:
        return "deleted";
    case DiffLineKind::HunkHeader:
        return "hunk_header";
    case DiffLineKind::FileHeader:
        return "file_header";
    }
    // Reached only for a value outside the five enumerators; such a line is written as context.
    return "context";
}

// An empty vector gives [] and never null, because `out` starts as an empty array; elements keep
// the vector's order.
template <typename T, typename F> Json array_of(const std::vector<T>& items, F&& to_json) {
    Json out = Json::array();
    for (const T& item : items)
        out.push_back(to_json(item));
    return out;
}

Json change_json(const ChangeEntry& e) {
    return Json{{"path", e.path},
                {"old_path", optional_value(e.old_path)},
                {"additions", e.additions},
                {"deletions", e.deletions},
                {"area", wire_name(e.area)},
                {"kind", badge(e.kind)}};
}

Json ref_json(const RefLabel& r) {
    return Json{{"name", r.name}, {"kind", ref_kind_name(r.kind)}};
}

Json commit_json(const CommitSummary& c) {
    return Json{{"id", c.id},
                {"summary", c.summary},
                {"body", c.body},
                {"author_name", c.author_name},
                {"author_email", c.author_email},
                {"relative_time", c.relative_time},
                {"parents", c.parents},
                {"refs", array_of(c.refs, ref_json)},
                {"files", array_of(c.files, change_json)},
                {"time", c.time},
                {"lane", c.lane}};
}

Json branch_json(const BranchEntry& b) {
    return Json{{"name", b.name},
                {"short_id", b.short_id},
                {"upstream", optional_value(b.upstream)},
                {"ahead", b.ahead},
                {"behind", b.behind},
                {"is_head", b.is_head},
                {"is_remote", b.is_remote}};
}

Json tag_json(const TagEntry& t) {
    return Json{{"name", t.name}, {"short_id", t.short_id}, {"message", optional_value(t.message)}};
}

Json stash_json(const StashEntry& s) {
    return Json{{"message", s.message}, {"branch", s.branch}, {"index", s.index}};
}

Json remote_json(const RemoteEntry& r) {
    // The URL is not written as stored: it goes through url_without_password first.
    return Json{{"name", r.name}, {"url", url_without_password(r.url)}};
}

Json edge_json(const GraphEdge& e) {
    return Json{{"from_row", e.from_row},
                {"from_lane", e.from_lane},
                {"to_row", e.to_row},
                {"to_lane", e.to_lane}};
}

Json hunk_json(const DiffHunk& h) {
    return Json{{"heading", h.heading},
                {"start", h.start},
                {"end", h.end},
                {"old_start", h.old_start},
                {"new_start", h.new_start}};
}

Json line_json(const DiffLine& l) {
    return Json{{"text", l.text},
                {"old_no", optional_value(l.old_no)},
                {"new_no", optional_value(l.new_no)},
                {"hunk", l.hunk},
                {"kind", line_kind_name(l.kind)}};
}

// The path and the staged flag come from the table's key, so one path can appear twice in the
// output, once for each side.
Json diff_json(const DiffKey& key, const FileDiff& d) {
    return Json{{"path", key.first},
                {"staged", key.second},
                {"language", d.language},
                {"is_new", d.is_new},
                {"is_deleted", d.is_deleted},
                {"is_binary", d.is_binary},
                {"old_path", optional_value(d.old_path)},
                {"hunks", array_of(d.hunks, hunk_json)},
                {"lines", array_of(d.lines, line_json)}};
}

} // namespace

std::string snapshot_json(const RepoSnapshot& snapshot, const HistoryGraph& graph,
                          const DiffTable& diffs) {
    // With ordered_json, the keys are written in the order of the assignments below and not
    // sorted.
    Json root = Json::object();
    root["name"] = snapshot.name;
    root["head"] = snapshot.head;
    root["workdir"] = snapshot.workdir;
    root["staged"] = array_of(snapshot.staged, change_json);
    root["unstaged"] = array_of(snapshot.unstaged, change_json);
    root["untracked"] = array_of(snapshot.untracked, change_json);
    root["history"] = array_of(snapshot.history, commit_json);
    root["branches"] = array_of(snapshot.branches, branch_json);
    root["tags"] = array_of(snapshot.tags, tag_json);
    root["stashes"] = array_of(snapshot.stashes, stash_json);
    root["remotes"] = array_of(snapshot.remotes, remote_json);
    root["user_name"] = snapshot.user_name;
    root["user_email"] = snapshot.user_email;
    root["graph_width"] = snapshot.graph_width;
    // The graph's own width is written here, separately from the top-level graph_width that the
    // snapshot carries.
    root["graph"] = Json{{"lanes", graph.lanes},
                         {"edges", array_of(graph.edges, edge_json)},
                         {"width", graph.width}};

    // The table's own order: by path, then the unstaged diff before the staged one.
    Json diff_list = Json::array();
    for (const auto& [key, diff] : diffs)
        diff_list.push_back(diff_json(key, diff));
    root["diffs"] = std::move(diff_list);

    // Uses an indent of two spaces and keeps non-ASCII text as UTF-8 instead of escaping it.
    // Invalid UTF-8 in any string is replaced with U+FFFD rather than throwing a type_error
    // partway through.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace git_client
