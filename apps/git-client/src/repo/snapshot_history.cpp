// Step 8 of a load: the history window, at most 400 walked ids in
// `git log --date-order HEAD --branches --remotes` order, from git's commit-graph when the
// repository has a usable one and else from the commit objects. The reference load walks with
// libgit2's revwalk instead. The pages past the window are read by the same walk, run further.
#include "core/git_handles.hpp"
#include "core/text.hpp"
#include "git_files/commit_graph.hpp"
#include "orvo_ui/base/relative_time.hpp"
#include "repo/history_walk.hpp"
#include "repo/snapshot_steps.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

namespace git_client::snapshot_steps {
namespace {

// Calls `use` with the direct target of every branch of the given kinds; failures are skipped.
template <typename Use>
void for_each_branch_target(git_repository* repo, git_branch_t kinds, Use use) {
    for_each_branch(repo, kinds, [&](git_reference* branch, git_branch_t) {
        // A symbolic reference has no direct target, so it is passed over.
        if (const git_oid* target = git_reference_target(branch))
            use(*target);
    });
}

} // namespace

// Builds a commit's summary. The author name falls back to "?" when missing or not valid UTF-8,
// and the email then stays empty. A shallow commit lists no parents, so the history ends at it.
// Labels are looked up by the full hex id.
CommitSummary summarise(git_commit* commit, const git_oid& id, bool shallow, const LabelMap& labels,
                        int64_t now_utc_seconds) {
    CommitSummary summary;
    summary.id = oid_hex(id);
    if (const char* text = git_commit_summary(commit))
        summary.summary = to_utf8_lossy(text);
    if (const char* message = git_commit_message(commit))
        summary.body = message_body(to_utf8_lossy(message));
    const git_signature* author = git_commit_author(commit);
    if (author && author->name && is_valid_utf8(author->name))
        summary.author_name = author->name;
    else
        summary.author_name.assign(1, '?'); // (assigning "?" trips g++ 12's -Wrestrict at -O3)
    if (author && author->email && is_valid_utf8(author->email))
        summary.author_email = author->email;
    summary.time = git_commit_time(commit);
    summary.relative_time =
        orvo_ui::relative_time(saturating_elapsed(now_utc_seconds, summary.time));
    const unsigned parents = shallow ? 0 : git_commit_parentcount(commit);
    summary.parents.reserve(parents);
    for (unsigned i = 0; i < parents; ++i)
        if (const git_oid* parent = git_commit_parent_id(commit, i))
            summary.parents.push_back(oid_hex(*parent));
    if (const auto found = labels.find(summary.id); found != labels.end())
        summary.refs = found->second;
    return summary;
}

int64_t saturating_elapsed(int64_t current, int64_t then) {
    int64_t elapsed = 0;
    // On overflow the result saturates by the sign of `then`: a negative `then` means current
    // minus then overflowed upwards, so it gives the maximum.
    if (__builtin_sub_overflow(current, then, &elapsed))
        return then < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return elapsed;
}

std::string message_body(std::string_view message) {
    const size_t feed = message.find('\n');
    if (feed == std::string_view::npos)
        return {};
    return std::string(trim(message.substr(feed + 1)));
}

HistorySpan read_history_span_by_revwalk(git_repository* repo, const LabelMap& labels,
                                         int64_t now_utc_seconds, size_t first, size_t end) {
    // Each failure before the walk starts answers an empty span.
    HistorySpan span;
    git_revwalk* raw = nullptr;
    if (git_revwalk_new(&raw, repo) != 0)
        return span;
    const RevwalkPtr walk(raw);
    if (git_revwalk_sorting(walk.get(), GIT_SORT_TOPOLOGICAL | GIT_SORT_TIME) != 0)
        return span;
    const auto push = [&](const git_oid& target) { (void)git_revwalk_push(walk.get(), &target); };
    // When HEAD cannot be pushed, the local branch targets stand in for it. All branches, local
    // and remote, are pushed next in either case.
    if (git_revwalk_push_head(walk.get()) != 0)
        for_each_branch_target(repo, GIT_BRANCH_LOCAL, push);
    for_each_branch_target(repo, GIT_BRANCH_ALL, push);

    // Ids before `first` are only recorded as hex in `passed`, without reading the commit. Ids
    // from `first` to `end` are summarised. With first 400 and end 800, ids 0 to 399 are passed
    // and 400 to 799 are read. A commit whose lookup fails still counts but adds no summary.
    size_t counted = 0;
    step_skipping_failures([&] {
        git_oid id;
        if (counted == end)
            return int{GIT_ITEROVER};
        const int rc = git_revwalk_next(&id, walk.get());
        if (rc != 0)
            return rc;
        if (counted++ < first) {
            span.passed.push_back(oid_hex(id));
            return 0;
        }
        git_commit* commit = nullptr;
        if (git_commit_lookup(&commit, repo, &id) == 0) {
            const CommitPtr owned(commit);
            span.commits.push_back(
                summarise(owned.get(), id, /*shallow=*/false, labels, now_utc_seconds));
        }
        return 0;
    });
    return span;
}

std::vector<CommitSummary> read_history_by_revwalk(git_repository* repo, const LabelMap& labels,
                                                   int64_t now_utc_seconds) {
    return read_history_span_by_revwalk(repo, labels, now_utc_seconds, 0, history_window).commits;
}

namespace {

// The commit `target` peels to; absent when it does not peel to one.
std::optional<git_oid> peeled_commit(git_repository* repo, const CommitGraph* graph,
                                     const git_oid& target) {
    // A target the graph knows is a commit already, so no object is read. Anything else is peeled,
    // for example an annotated tag to its commit, and dropped when it does not peel.
    if (graph && graph->position_of(target))
        return target;
    git_object* raw = nullptr;
    if (git_object_lookup(&raw, repo, &target, GIT_OBJECT_ANY) != 0)
        return std::nullopt;
    const ObjectPtr object(raw);
    git_object* peeled = nullptr;
    if (git_object_peel(&peeled, object.get(), GIT_OBJECT_COMMIT) != 0)
        return std::nullopt;
    const ObjectPtr commit(peeled);
    return *git_object_id(commit.get());
}

// The names of the references under `prefix`, in byte order, as git lists them.
std::vector<std::string> sorted_ref_names(git_repository* repo, std::string_view prefix) {
    std::vector<std::string> names;
    git_reference_iterator* raw = nullptr;
    if (git_reference_iterator_new(&raw, repo) != 0)
        return names;
    const ReferenceIteratorPtr iterator(raw);
    step_skipping_failures([&] {
        const char* name = nullptr;
        const int rc = git_reference_next_name(&name, iterator.get());
        // Names outside `prefix` are skipped. The return code still goes back to the stepper, so
        // iteration ends when the library reports no more names.
        if (rc == 0 && std::string_view(name).starts_with(prefix))
            names.emplace_back(name);
        return rc;
    });
    // std::string comparison orders by byte value, so "refs/heads/Main" comes before
    // "refs/heads/main".
    std::ranges::sort(names);
    return names;
}

} // namespace

std::vector<git_oid> start_commits(git_repository* repo, const CommitGraph* graph) {
    std::vector<git_oid> starts;
    const auto add = [&](const std::string& name) {
        git_oid target;
        if (git_reference_name_to_id(&target, repo, name.c_str()) == 0)
            if (const auto commit = peeled_commit(repo, graph, target))
                starts.push_back(*commit);
    };
    // HEAD is added first, then local branches, then remote branches, each group sorted. The same
    // commit may be added more than once.
    add("HEAD");
    for (const char* prefix : {"refs/heads/", "refs/remotes/"})
        for (const std::string& name : sorted_ref_names(repo, prefix))
            add(name);
    return starts;
}

std::vector<git_oid> shallow_commits(git_repository* repo) {
    std::vector<git_oid> ids;
    const char* common_dir = git_repository_commondir(repo);
    if (!common_dir)
        return ids;
    // A missing shallow file yields no ids. Any line that is not exactly one full hex id, or that
    // fails to parse, is skipped.
    std::ifstream file(std::filesystem::path(common_dir) / "shallow");
    for (std::string line; std::getline(file, line);) {
        git_oid id;
        if (line.size() == GIT_OID_HEXSZ && git_oid_fromstr(&id, line.c_str()) == 0)
            ids.push_back(id);
    }
    return ids;
}

namespace {

// The window in git's order, from `graph` where it can answer and else from the objects; absent
// when a commit cannot be read.
std::optional<std::vector<CommitSummary>> read_history_in_date_order(git_repository* repo,
                                                                     const LabelMap& labels,
                                                                     int64_t now_utc_seconds,
                                                                     const CommitGraph* graph) {
    const std::vector<git_oid> starts = start_commits(repo, graph);
    const std::vector<git_oid> shallow = shallow_commits(repo);
    // When the graph walk fails, the walk is retried from the objects alone. When that fails too,
    // the caller falls back to the revwalk.
    auto walked = walk_in_date_order(repo, graph, starts, shallow, history_window);
    if (!walked && graph)
        walked = walk_in_date_order(repo, nullptr, starts, shallow, history_window);
    if (!walked)
        return std::nullopt;
    std::vector<CommitSummary> history;
    history.reserve(walked->size());
    for (const WalkedCommit& commit : *walked)
        history.push_back(
            summarise(commit.commit.get(), commit.id, commit.shallow, labels, now_utc_seconds));
    return history;
}

} // namespace

std::optional<std::filesystem::path> commit_graph_directory(git_repository* repo) {
    const char* common_dir = git_repository_commondir(repo);
    // A shallow repository gets no graph directory and is read from its objects. Otherwise the
    // graph is looked for under the common directory's objects.
    if (git_repository_is_shallow(repo) != 0 || !common_dir)
        return std::nullopt;
    return std::filesystem::path(common_dir) / "objects";
}

std::optional<CommitGraph> open_commit_graph(const std::filesystem::path& objects_dir) {
    // The record, when the user cache provides one, is handed to the open and then saved, whether
    // or not a graph opened.
    std::optional<ChecksumRecord> verified = ChecksumRecord::in_user_cache();
    std::optional<CommitGraph> opened =
        CommitGraph::open(objects_dir, verified ? &*verified : nullptr);
    if (verified)
        verified->save();
    return opened;
}

std::vector<CommitSummary> read_history(git_repository* repo, const LabelMap& labels,
                                        int64_t now_utc_seconds, const CommitGraph* graph) {
    // A date-order read that fails falls back to libgit2's topological and time order.
    if (auto history = read_history_in_date_order(repo, labels, now_utc_seconds, graph))
        return std::move(*history);
    return read_history_by_revwalk(repo, labels, now_utc_seconds);
}

} // namespace git_client::snapshot_steps
