// Snapshot loader: head label, history window, reference labels and graph lanes,
// checked against `git log --date-order -400 HEAD --branches --remotes`.
#include "orvo_ui/base/relative_time.hpp"
#include "repo/snapshot_loader.hpp"
#include "repo/snapshot_reference.hpp"
#include "repo/snapshot_steps.hpp"
#include "support/sandbox.hpp"

#include <chrono>
#include <gtest/gtest.h>

namespace git_client {
namespace {

using testing::cli_decorations;
using testing::cli_history;
using testing::cli_history_with_parents;
using testing::fast_import;
using testing::git_line;
using testing::history_ids;
using testing::history_with_parents;
using testing::ImportCommit;
using testing::snapshot_decorations;
using testing::TestRepo;

LoadedRepository must_load(const TestRepo& repo) {
    auto loaded = load(repo.path().string());
    if (!loaded) {
        ADD_FAILURE() << "no repository loaded at " << repo.path();
        return {};
    }
    return std::move(*loaded);
}

const CommitSummary* row_of(const RepoSnapshot& s, const std::string& id) {
    for (const CommitSummary& c : s.history)
        if (c.id == id)
            return &c;
    return nullptr;
}

// --- head label ---

TEST(SnapshotHistory, DetachedHead) {
    const TestRepo repo("detached");
    const std::string first = repo.commit_file("a.txt", "1\n", "one");
    repo.commit_file("a.txt", "2\n", "two");
    repo.git({"checkout", "-q", "--detach", first});

    const LoadedRepository loaded = must_load(repo);
    const RepoSnapshot& s = loaded.snapshot;
    EXPECT_EQ(s.head, "detached @ " + first.substr(0, 7));
    ASSERT_EQ(s.branches.size(), 1u);
    EXPECT_FALSE(s.branches[0].is_head);
    EXPECT_EQ(history_ids(s), cli_history(repo)); // HEAD and main both walked
    const CommitSummary* head_row = row_of(s, first);
    ASSERT_NE(head_row, nullptr);
    EXPECT_EQ(head_row->refs, (std::vector<RefLabel>{{"HEAD", RefKind::Head}}));
}

// --- history window ---

TEST(SnapshotHistory, ThousandCommitsGiveFourHundredRows) {
    const TestRepo repo("thousand");
    std::vector<ImportCommit> commits;
    for (int i = 1; i <= 1000; ++i)
        commits.push_back({"commit " + std::to_string(i), 1'500'000'000 + i * 60,
                           i == 1 ? std::vector<int>{} : std::vector<int>{i - 1}});
    const auto ids = fast_import(repo, commits);

    const LoadedRepository loaded = must_load(repo);
    std::vector<CommitSummary> history = loaded.snapshot.history;
    ASSERT_EQ(history.size(), history_window);
    EXPECT_EQ(history_ids(loaded.snapshot), cli_history(repo));
    EXPECT_EQ(history.front().id, ids.back());
    EXPECT_EQ(history.front().summary, "commit 1000");
    EXPECT_EQ(history.back().summary, "commit 601");

    const HistoryGraph graph = compute_graph(history);
    EXPECT_EQ(graph.edges.size(), history_window - 1); // the last row's parent is outside
    for (const GraphEdge& edge : graph.edges)
        EXPECT_LT(edge.to_row, history_window);
    EXPECT_EQ(graph.width, 1u);
    EXPECT_EQ(loaded.snapshot.graph_width, 1u);
}

TEST(SnapshotHistory, CommitFields) {
    const TestRepo repo("fields");
    const auto ids = fast_import(
        repo, {
                  {"root\n", 0, {}, "Ro Ot <root@example.test>"},
                  {"First line\ncontinued summary\n\n  Body paragraph.\nMore body.  \n\n",
                   1'600'000'000,
                   {1},
                   "Ann Author <ann@example.test>"},
                  {"no feed", 1'600'000'100, {2}, "Bad \xff Name <bad\xfe@example.test>"},
              });

    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const LoadedRepository loaded = must_load(repo);
    const RepoSnapshot& s = loaded.snapshot;
    ASSERT_EQ(s.history.size(), 3u);

    const CommitSummary& bad = s.history[0];
    EXPECT_EQ(bad.summary, "no feed");
    EXPECT_EQ(bad.body, "");
    EXPECT_EQ(bad.author_name, "?");
    EXPECT_EQ(bad.author_email, "");

    const CommitSummary& middle = s.history[1];
    EXPECT_EQ(middle.id, ids[1]);
    EXPECT_EQ(middle.summary, "First line continued summary");
    EXPECT_EQ(middle.body, "continued summary\n\n  Body paragraph.\nMore body.");
    EXPECT_EQ(middle.author_name, "Ann Author");
    EXPECT_EQ(middle.author_email, "ann@example.test");
    EXPECT_EQ(middle.time, 1'600'000'000);
    EXPECT_EQ(middle.parents, (std::vector<std::string>{ids[0]}));
    EXPECT_EQ(middle.relative_time, orvo_ui::relative_time(now - middle.time));
    EXPECT_TRUE(middle.files.empty());

    const CommitSummary& root = s.history[2];
    EXPECT_EQ(root.time, 0);
    EXPECT_TRUE(root.parents.empty());
    EXPECT_EQ(root.relative_time, orvo_ui::relative_time(now));
    EXPECT_EQ(std::to_string(middle.time), git_line(repo, {"log", "-1", "--format=%ct", ids[1]}));
}

TEST(SnapshotHistory, HelperArithmetic) {
    using snapshot_steps::message_body;
    using snapshot_steps::saturating_elapsed;
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(saturating_elapsed(100, 40), 60);
    EXPECT_EQ(saturating_elapsed(100, 200), -100);
    EXPECT_EQ(saturating_elapsed(100, min), max);
    EXPECT_EQ(saturating_elapsed(-100, max), min);
    EXPECT_EQ(message_body("only"), "");
    EXPECT_EQ(message_body("subject\n"), "");
    EXPECT_EQ(message_body("subject\n\n  body\n\n"), "body");
}

TEST(SnapshotHistory, MergeGivesTheSecondParentItsOwnLane) {
    const TestRepo repo("merge");
    const std::string base = repo.commit_file("a.txt", "a\n", "base");
    repo.git({"checkout", "-q", "-b", "feature"});
    const std::string f1 = repo.commit_file("f.txt", "f1\n", "feature 1");
    const std::string f2 = repo.commit_file("f.txt", "f2\n", "feature 2");
    repo.git({"checkout", "-q", "main"});
    const std::string m1 = repo.commit_file("m.txt", "m1\n", "main 1");
    repo.git({"merge", "-q", "--no-ff", "-m", "merge feature", "feature"});
    const std::string merge = repo.head_id();

    const LoadedRepository loaded = must_load(repo);
    const RepoSnapshot& s = loaded.snapshot;
    EXPECT_EQ(history_ids(s), cli_history(repo));
    ASSERT_EQ(s.history.size(), 5u);
    const CommitSummary& top = s.history[0];
    EXPECT_EQ(top.id, merge);
    EXPECT_EQ(top.parents, (std::vector<std::string>{m1, f2}));
    EXPECT_EQ(top.lane, 0u);
    EXPECT_EQ(row_of(s, m1)->lane, 0u);
    EXPECT_EQ(row_of(s, f2)->lane, 1u);
    EXPECT_EQ(row_of(s, f1)->lane, 1u);
    EXPECT_EQ(row_of(s, base)->lane, 0u);
    EXPECT_EQ(s.graph_width, 2u);

    std::vector<CommitSummary> rows = s.history;
    const HistoryGraph graph = compute_graph(rows);
    size_t merge_edges = 0;
    for (const GraphEdge& e : graph.edges)
        if (e.from_row == 0)
            ++merge_edges;
    EXPECT_EQ(merge_edges, 2u);
}

// `git {args}` with the author and committer dates at `time`.
void git_at(const TestRepo& repo, int64_t time, const std::vector<std::string>& args) {
    const std::string date = "@" + std::to_string(time) + " +0000";
    std::vector<std::string> argv = {"env", "GIT_AUTHOR_DATE=" + date, "GIT_COMMITTER_DATE=" + date,
                                     "git"};
    argv.insert(argv.end(), args.begin(), args.end());
    const testing::CommandResult result = testing::run_command(repo.path(), argv);
    EXPECT_EQ(result.status, 0) << result.out;
}

void commit_at(const TestRepo& repo, int64_t time, const std::string& message) {
    git_at(repo, time, {"commit", "-q", "--allow-empty", "-m", message});
}

TestRepo clone_of(const TestRepo& origin, std::vector<std::string> options = {}) {
    TestRepo repo = TestRepo::at(testing::make_temp_dir("clone"));
    std::vector<std::string> args = {"clone", "-q"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"file://" + origin.path().string(), "."});
    repo.git(args);
    return repo;
}

constexpr int64_t tied = 1'600'000'000;

// main and topic fork and merge again, every commit in the same second; topic goes on after.
TestRepo tied_merge() {
    TestRepo repo("tied-merge");
    commit_at(repo, tied, "base");
    repo.git({"branch", "topic"});
    commit_at(repo, tied, "main 1");
    commit_at(repo, tied, "main 2");
    repo.git({"checkout", "-q", "topic"});
    commit_at(repo, tied, "topic 1");
    commit_at(repo, tied, "topic 2");
    repo.git({"checkout", "-q", "main"});
    git_at(repo, tied, {"merge", "-q", "--no-ff", "-m", "merge topic", "topic"});
    repo.git({"checkout", "-q", "topic"});
    commit_at(repo, tied, "topic 3");
    repo.git({"checkout", "-q", "main"});
    return repo;
}

// Branches whose tips share a second, created in another order than their names sort in, some
// packed and some loose, HEAD on one in the middle, and a symbolic branch that leads nowhere.
TestRepo tied_tips() {
    TestRepo repo("tied-tips");
    commit_at(repo, tied - 100, "base");
    for (const std::string name : {"b", "a", "C", "d/1", "a-1"}) {
        if (name == "C")
            repo.git({"pack-refs", "--all"});
        repo.git({"checkout", "-q", "-b", name, "main"});
        commit_at(repo, tied - 50, name + " 1");
        commit_at(repo, tied, name + " 2");
    }
    repo.git({"checkout", "-q", "b"});
    repo.git({"symbolic-ref", "refs/heads/dangling", "refs/heads/missing"});
    return repo;
}

// Remote-tracking branches (origin/HEAD among them) and local work in the same second, and a
// remote-tracking ref at an annotated tag of a commit nothing else reaches.
TestRepo tied_remote() {
    const TestRepo origin = tied_merge();
    TestRepo repo = clone_of(origin);
    commit_at(repo, tied, "local 1");
    repo.git({"checkout", "-q", "-b", "later", "origin/topic~1"});
    commit_at(repo, tied, "later 1");
    repo.git({"checkout", "-q", "--detach"});
    commit_at(repo, tied, "lone");
    repo.git({"tag", "-a", "lone-tag", "-m", "lone"});
    repo.git(
        {"update-ref", "refs/remotes/origin/tagged", git_line(repo, {"rev-parse", "lone-tag"})});
    repo.git({"checkout", "-q", "main"});
    return repo;
}

TestRepo tied_shallow() {
    return clone_of(tied_merge(), {"--depth", "2"});
}

TEST(SnapshotHistory, DateOrderIsGitsWhereTimesTie) {
    const struct {
        const char* name;
        TestRepo (*build)();
        size_t rows;
    } cases[] = {
        {"two branches and a merge", tied_merge, 7},
        {"branch tips", tied_tips, 11},
        {"remote-tracking branches", tied_remote, 10},
        {"shallow clone", tied_shallow, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TestRepo repo = c.build();
        for (const bool graph : {false, true}) {
            SCOPED_TRACE(graph ? "with a commit-graph" : "without a commit-graph");
            if (graph)
                repo.git({"commit-graph", "write", "--reachable"});
            const LoadedRepository loaded = must_load(repo);
            const std::vector<std::string> expected = cli_history_with_parents(repo);
            EXPECT_EQ(expected.size(), c.rows);
            EXPECT_EQ(history_with_parents(loaded.snapshot.history), expected);
        }
    }
}

TEST(SnapshotHistory, UnbornHeadStillWalksOtherBranches) {
    const TestRepo repo("orphan");
    const std::string tip = repo.commit_file("a.txt", "a\n", "on main");
    repo.git({"checkout", "-q", "--orphan", "fresh"});
    repo.git({"rm", "-q", "-r", "--cached", "."});

    const LoadedRepository loaded = must_load(repo);
    EXPECT_EQ(loaded.snapshot.head, "(no commits yet)");
    EXPECT_EQ(history_ids(loaded.snapshot), (std::vector<std::string>{tip}));
    EXPECT_EQ(loaded.snapshot.history[0].refs, (std::vector<RefLabel>{{"main", RefKind::Local}}));
}

// --- reference labels and tags ---

TEST(SnapshotHistory, AnnotatedAndLightweightTags) {
    const TestRepo repo("tags");
    const std::string first = repo.commit_file("a.txt", "1\n", "one");
    const std::string second = repo.commit_file("a.txt", "2\n", "two");
    repo.git({"tag", "-a", "v1.0", "-m", "\n  Release one \n\n", first});
    repo.git({"tag", "light", second});
    const std::string tag_object = git_line(repo, {"rev-parse", "refs/tags/v1.0"});
    ASSERT_NE(tag_object, first);

    const LoadedRepository loaded = must_load(repo);
    const RepoSnapshot& s = loaded.snapshot;
    struct Expected {
        const char* name;
        std::string short_id;
        std::optional<std::string> message;
    };
    const Expected expected[] = {
        {"light", second.substr(0, 7), std::nullopt},
        {"v1.0", tag_object.substr(0, 7), "Release one"}, // the tag object's id
    };
    ASSERT_EQ(s.tags.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(s.tags[i],
                  (TagEntry{expected[i].name, expected[i].short_id, expected[i].message}));
    }

    // Both labels sit on the commits' rows: the annotated one under the commit it peels to.
    EXPECT_EQ(row_of(s, first)->refs, (std::vector<RefLabel>{{"v1.0", RefKind::Tag}}));
    EXPECT_EQ(row_of(s, second)->refs,
              (std::vector<RefLabel>{
                  {"HEAD", RefKind::Head}, {"main", RefKind::Local}, {"light", RefKind::Tag}}));
    EXPECT_EQ(snapshot_decorations(s.history), cli_decorations(repo));
}

TEST(SnapshotHistory, LabelsMatchGitDecorations) {
    const TestRepo origin("origin", true);
    const TestRepo repo("labels");
    repo.commit_file("a.txt", "1\n", "one");
    repo.git({"remote", "add", "origin", origin.path().string()});
    repo.git({"push", "-q", "origin", "main"});
    repo.git({"fetch", "-q", "origin"});
    repo.commit_file("a.txt", "2\n", "two");
    repo.git({"branch", "topic"});
    repo.git({"tag", "-a", "v2", "-m", "two"});
    repo.git({"checkout", "-q", "-b", "other", "HEAD~1"});
    repo.commit_file("b.txt", "b\n", "three");
    repo.write("b.txt", "stash me\n");
    repo.git({"stash", "-q"}); // refs/stash points outside the walked history

    const LoadedRepository loaded = must_load(repo);
    const RepoSnapshot& s = loaded.snapshot;
    EXPECT_EQ(history_ids(s), cli_history(repo));
    EXPECT_EQ(snapshot_decorations(s.history), cli_decorations(repo));
    const CommitSummary* pushed = row_of(s, git_line(repo, {"rev-parse", "origin/main"}));
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(pushed->refs, (std::vector<RefLabel>{{"origin/main", RefKind::Remote}}));
}

} // namespace
} // namespace git_client
