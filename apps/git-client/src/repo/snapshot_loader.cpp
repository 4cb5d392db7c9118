// Load: discovery, working directory, identity and head label here; the other steps
// live in snapshot_status.cpp, snapshot_history.cpp and snapshot_refs.cpp.
#include "repo/snapshot_loader.hpp"

#include "core/git_handles.hpp"
#include "core/text.hpp"
#include "repo/background_release.hpp"
#include "repo/load_problems.hpp"
#include "repo/snapshot_steps.hpp"

#include <chrono>
#include <future>

namespace git_client {

namespace snapshot_steps {

// Trailing slashes are removed, but a lone root slash is kept: "/repo//" gives "/repo", and "/"
// stays "/".
std::string without_trailing_slash(std::string_view directory) {
    while (directory.size() > 1 && directory.back() == '/')
        directory.remove_suffix(1);
    return std::string(directory);
}

// Gives the last path component, for example "/home/me/proj/" gives "proj"; "/" and "" give
// "repository".
std::string repository_name(std::string_view workdir) {
    while (!workdir.empty() && workdir.back() == '/')
        workdir.remove_suffix(1);
    const size_t slash = workdir.rfind('/');
    const std::string_view last =
        slash == std::string_view::npos ? workdir : workdir.substr(slash + 1);
    return last.empty() ? std::string("repository") : std::string(last);
}

std::string oid_hex(const git_oid& id) {
    // The buffer holds a full hex id plus its NUL and is zeroed first, so the string stays
    // terminated even if the id cannot be written.
    char hex[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr(hex, sizeof hex, &id);
    return hex;
}

} // namespace snapshot_steps

namespace {

using namespace snapshot_steps;

// Step 1: discovery across filesystems without ceiling directories, then open.
RepositoryPtr discover_and_open(const std::string& path) {
    GitBuf found;
    // Searches upward from `path` for a repository, may cross filesystem boundaries (third
    // argument 1), and has no ceiling directories; `found` receives the repository's own path,
    // which is then opened.
    if (git_repository_discover(found.get(), path.c_str(), 1, nullptr) != 0)
        return nullptr;
    git_repository* raw = nullptr;
    if (git_repository_open(&raw, found.get()->ptr) != 0)
        return nullptr;
    return RepositoryPtr(raw);
}

// Step 2.
void read_workdir(git_repository* repo, RepoSnapshot& snapshot) {
    const char* workdir = git_repository_workdir(repo);
    // A bare repository has no working directory, so its workdir and name are left empty.
    if (!workdir)
        return;
    snapshot.workdir = to_utf8_lossy(without_trailing_slash(workdir));
    snapshot.name = repository_name(snapshot.workdir);
}

// Step 3.
std::string config_text(git_config* config, const char* key) {
    GitBuf value;
    // A missing key or a read error both give an empty string.
    if (git_config_get_string_buf(value.get(), config, key) != 0)
        return {};
    return to_utf8_lossy(value.str());
}

void read_identity(git_repository* repo, RepoSnapshot& snapshot) {
    git_config* raw = nullptr;
    // If the configuration cannot be read, both the name and the email stay empty.
    if (git_repository_config(&raw, repo) != 0)
        return;
    const ConfigPtr config(raw);
    snapshot.user_name = config_text(config.get(), "user.name");
    snapshot.user_email = config_text(config.get(), "user.email");
}

// Step 4.
std::string head_label(git_repository* repo) {
    git_reference* raw = nullptr;
    // Any failure to resolve HEAD, such as on an unborn branch, gives this label.
    if (git_repository_head(&raw, repo) != 0)
        return "(no commits yet)";
    const ReferencePtr head(raw);
    if (git_reference_is_branch(head.get())) {
        const char* shorthand = git_reference_shorthand(head.get());
        // A branch name that is not valid UTF-8 is shown as "HEAD" instead of as raw bytes.
        return shorthand && is_valid_utf8(shorthand) ? std::string(shorthand) : "HEAD";
    }
    const git_oid* target = git_reference_target(head.get());
    // A detached HEAD is shown with the short form of its commit id.
    return target ? "detached @ " + short_id(oid_hex(*target)) : "HEAD";
}

constexpr VaryingSteps load_steps = {
    .opens_commit_graph = true,
    .changes = read_changes,
    .labels = read_labels,
    .history = read_history,
    .tags = read_tags,
};

// Every step through libgit2 alone; no commit-graph is opened, so `graph` is always null.
constexpr VaryingSteps reference_steps = {
    .opens_commit_graph = false,
    .changes = read_changes_by_status_list,
    .labels = [](git_repository* repo, const CommitGraph*) { return read_labels_by_peeling(repo); },
    .history = [](git_repository* repo, const LabelMap& labels, int64_t now,
                  const CommitGraph*) { return read_history_by_revwalk(repo, labels, now); },
    .tags = [](git_repository* repo, const CommitGraph*) { return read_tags_by_name(repo); },
};

int64_t now_utc_seconds() {
    using namespace std::chrono;
    // Seconds since the Unix epoch; the history step receives this value as "now".
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

std::optional<LoadedRepository> load(const std::string& path, const LoadOptions& options) {
    const GitLibrary library;
    RepositoryPtr repo = discover_and_open(path); // 1
    if (!repo)
        return std::nullopt;
    git_repository* const r = repo.get();
    // Both step tables give the same snapshot; `reference` selects the libgit2-only reads.
    const VaryingSteps& steps = options.reference ? reference_steps : load_steps;

    // The commit-graph is opened, and its checksum verified unless an earlier load verified the
    // same file, on the other core while this one scans the working tree: on a long history
    // hashing it costs a fifth of the load.
    std::future<std::optional<CommitGraph>> graph;
    // The commit-graph is needed only by the history steps, so neither reference mode nor a
    // changes-only load opens it.
    const bool reads_history = steps.opens_commit_graph && !options.changes_only;
    // If no commit-graph directory is found, `graph` stays without a shared state, and the history
    // is read without one.
    if (const auto directory = reads_history ? commit_graph_directory(r) : std::nullopt)
        graph =
            std::async(std::launch::async, [directory] { return open_commit_graph(*directory); });

    LoadedRepository loaded; // 2: from the empty snapshot
    RepoSnapshot& snapshot = loaded.snapshot;
    read_workdir(r, snapshot);
    read_identity(r, snapshot);               // 3
    snapshot.head = head_label(r);            // 4
    // The list of unreadable parts is taken before steps 5 and 6, so a part they leave empty can
    // be told apart from one that has nothing in it.
    loaded.problems = unreadable_parts(r);    // what 5 and 6 cannot read
    steps.changes(r, snapshot, loaded.diffs); // 5, 6
    if (options.changes_only) {
        // The repository is moved into the release task so that freeing it does not delay the
        // result; a changes-only load never started the graph task.
        release_in_background([repo = std::move(repo)]() mutable { repo.reset(); });
        return loaded;
    }
    // get() waits here for the commit-graph task, which has been running on another thread since
    // before step 2.
    std::optional<CommitGraph> opened_graph = graph.valid() ? graph.get() : std::nullopt;
    const CommitGraph* const commits = opened_graph ? &*opened_graph : nullptr;
    const LabelMap labels = steps.labels(r, commits);                        // 7
    snapshot.history = steps.history(r, labels, now_utc_seconds(), commits); // 8
    snapshot.branches = read_branches(r, snapshot.head);                     // 9
    snapshot.tags = steps.tags(r, commits);                                  // 10
    snapshot.stashes = read_stashes(r);                                      // 11
    snapshot.remotes = read_remotes(r);                                      // 12
    snapshot.graph_width = compute_graph(snapshot.history).width;            // 13
    // The graph and the repository are freed off this thread, graph first; the result returns
    // without waiting.
    release_in_background([repo = std::move(repo), graph = std::move(opened_graph)]() mutable {
        graph.reset();
        repo.reset();
    });
    return loaded;
}

void configure_libgit2_for_reads() {
    (void)git_libgit2_opts(GIT_OPT_ENABLE_STRICT_HASH_VERIFICATION, 0);
    (void)git_libgit2_opts(GIT_OPT_ENABLE_CACHING, 0);
}

std::optional<std::string> working_directory_of(const std::string& path) {
    const GitLibrary library;
    const RepositoryPtr repo = discover_and_open(path);
    // A bare repository counts as having no working directory.
    if (!repo || git_repository_is_bare(repo.get()))
        return std::nullopt;
    const char* workdir = git_repository_workdir(repo.get());
    if (!workdir)
        return std::nullopt;
    // Unlike read_workdir, the path is returned without the UTF-8 conversion.
    return without_trailing_slash(workdir);
}

} // namespace git_client
