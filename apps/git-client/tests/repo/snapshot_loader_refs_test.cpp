// Snapshot loader: branches with upstreams, stashes, remotes and identity.
#include "repo/snapshot_loader.hpp"
#include "repo/snapshot_reference.hpp"
#include "repo/snapshot_steps.hpp"
#include "support/sandbox.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace git_client {
namespace {

using testing::cli_left_right;
using testing::git_line;
using testing::TestRepo;

// Loads the repository at the sandbox's path. When nothing loads, it records a non-fatal failure
// and returns an empty LoadedRepository, so later checks fail on empty data instead of
// dereferencing an empty result.
LoadedRepository must_load(const TestRepo& repo) {
    auto loaded = load(repo.path().string());
    if (!loaded) {
        ADD_FAILURE() << "no repository loaded at " << repo.path();
        return {};
    }
    return std::move(*loaded);
}

// Cuts the full id from rev-parse to its first seven characters, the form the expected branch and
// stash entries are built with.
std::string short_of(const TestRepo& repo, const std::string& rev) {
    return git_line(repo, {"rev-parse", rev}).substr(0, 7);
}

TEST(SnapshotRefs, BranchesWithUpstreamAndAheadBehind) {
    const TestRepo origin("origin", true);
    const TestRepo repo("branches");
    repo.commit_file("a.txt", "1\n", "one");
    repo.git({"remote", "add", "origin", origin.path().string()});
    // -u records origin/main as main's upstream, the pair whose counts are checked below.
    repo.git({"push", "-q", "-u", "origin", "main"});

    // Someone else pushes one commit; we make two of our own and fetch theirs.
    const TestRepo other = TestRepo::at(testing::make_temp_dir("other"));
    // A second clone advances origin's main without touching this repository, so only the later
    // fetch brings that commit in.
    ASSERT_EQ(
        testing::run_command(other.path(), {"git", "clone", "-q", origin.path().string(), "."})
            .status,
        0);
    other.commit_file("theirs.txt", "t\n", "theirs");
    other.git({"push", "-q", "origin", "main"});
    repo.commit_file("a.txt", "2\n", "mine 1");
    repo.commit_file("a.txt", "3\n", "mine 2");
    // After the fetch, main holds two commits that origin/main lacks, and origin/main holds one
    // that main lacks: the {2, 1} asserted below.
    repo.git({"fetch", "-q", "origin"});
    // Made from a commit rather than from a remote-tracking branch, so it gets no upstream. HEAD~1
    // is the "mine 1" commit.
    repo.git({"branch", "no-upstream", "HEAD~1"});
    // A local branch as upstream: the expected upstream is "main" with zero counts, since both
    // point at one commit.
    repo.git({"branch", "tracks-local", "--track", "main"});
    // A remote whose fetch refspec maps into another namespace.
    repo.git({"remote", "add", "fork", origin.path().string()});
    // With this refspec, fork's branches land under refs/remotes/fork-mirror. The upstream must
    // therefore be named after the tracking ref, "fork-mirror/main", not after the remote.
    repo.git({"config", "--replace-all", "remote.fork.fetch",
              "+refs/heads/*:refs/remotes/fork-mirror/*"});
    repo.git({"fetch", "-q", "fork"});
    repo.git({"branch", "via-fork", "--track", "fork-mirror/main"});
    // An upstream whose remote-tracking branch does not exist: no upstream.
    repo.git({"branch", "gone-upstream", "HEAD"});
    // Set by hand because refs/remotes/origin/never-pushed never exists, so the loader must report
    // no upstream.
    repo.git({"config", "branch.gone-upstream.remote", "origin"});
    repo.git({"config", "branch.gone-upstream.merge", "refs/heads/never-pushed"});
    // A remote's HEAD naming a branch that is gone is listed by git as no branch at all.
    repo.git({"symbolic-ref", "refs/remotes/origin/HEAD", "refs/remotes/origin/vanished"});

    const LoadedRepository loaded = must_load(repo);
    const RepoSnapshot& s = loaded.snapshot;
    // rev-list --left-right --count on main...origin/main gives commits only on main, then commits
    // only on origin/main. Main's expected entry carries the same pair.
    const auto main_counts = cli_left_right(repo, "main", "origin/main");
    ASSERT_EQ(main_counts, (testing::LineCounts{2, 1}));
    // Seven entries: five local branches and two remote-tracking ones. origin/HEAD, which points
    // at a missing ref, yields none. The sixth field is true only for main, the checked-out
    // branch, and the seventh only for the remote-tracking names.
    const BranchEntry expected[] = {
        {"main", short_of(repo, "main"), "origin/main", 2, 1, true, false},
        {"no-upstream", short_of(repo, "no-upstream"), std::nullopt, 0, 0, false, false},
        {"tracks-local", short_of(repo, "main"), "main", 0, 0, false, false},
        {"via-fork", short_of(repo, "origin/main"), "fork-mirror/main", 0, 0, false, false},
        {"gone-upstream", short_of(repo, "main"), std::nullopt, 0, 0, false, false},
        {"fork-mirror/main", short_of(repo, "origin/main"), std::nullopt, 0, 0, false, true},
        {"origin/main", short_of(repo, "origin/main"), std::nullopt, 0, 0, false, true},
    };
    // The size check rules out extra entries, while lookup by name leaves their order unchecked.
    ASSERT_EQ(s.branches.size(), std::size(expected));
    for (const BranchEntry& want : expected) {
        SCOPED_TRACE(want.name);
        const auto found = std::find_if(s.branches.begin(), s.branches.end(),
                                        [&](const BranchEntry& b) { return b.name == want.name; });
        ASSERT_NE(found, s.branches.end());
        EXPECT_EQ(*found, want);
    }
    EXPECT_EQ(testing::history_ids(s), testing::cli_history(repo));

    // Upstream names as git resolves them (git names a configured upstream even when its
    // remote-tracking branch is missing; libgit2 and the loader need the branch to exist).
    std::istringstream refs(
        repo.git({"for-each-ref", "--format=%(refname:short) %(upstream:short)", "refs/heads"}));
    // Each line is "name upstream". A branch without an upstream prints nothing after the space,
    // which matches value_or("").
    for (std::string line; std::getline(refs, line);) {
        const std::string name = line.substr(0, line.find(' '));
        const std::string upstream = line.substr(line.find(' ') + 1);
        if (name == "gone-upstream")
            continue;
        const auto found = std::find_if(s.branches.begin(), s.branches.end(),
                                        [&](const BranchEntry& b) { return b.name == name; });
        ASSERT_NE(found, s.branches.end()) << name;
        EXPECT_EQ(found->upstream.value_or(""), upstream) << name;
    }
}

// Three stashes, newest at index 0. The two WIP messages name the branch they were made on and
// share one id, because HEAD never leaves the base commit. The -m stash has an empty branch, as
// stash_branch reads only WIP messages.
TEST(SnapshotRefs, Stashes) {
    const TestRepo repo("stash");
    repo.commit_file("a.txt", "1\n", "base commit");
    repo.write("a.txt", "first change\n");
    repo.git({"stash", "-q"});
    repo.git({"checkout", "-q", "-b", "feature/x"});
    repo.write("a.txt", "second change\n");
    repo.git({"stash", "push", "-q", "-m", "named stash"});
    repo.write("a.txt", "third change\n");
    repo.git({"stash", "-q"});

    const LoadedRepository loaded = must_load(repo);
    const std::vector<StashEntry> expected = {
        {"WIP on feature/x: " + short_of(repo, "HEAD") + " base commit", "feature/x", 0},
        {"On feature/x: named stash", "", 1},
        {"WIP on main: " + short_of(repo, "HEAD") + " base commit", "main", 2},
    };
    // Vector equality also checks order, so the loader must list the newest stash first.
    EXPECT_EQ(loaded.snapshot.stashes, expected);
    // The messages as git stores them.
    EXPECT_EQ(git_line(repo, {"stash", "list", "--format=%gs"}),
              expected[0].message + "\n" + expected[1].message + "\n" + expected[2].message);
}

// Returns the text after "WIP on " up to the first colon, or to the end when there is no colon.
// Any other message, including an empty one, gives an empty branch.
TEST(SnapshotRefs, StashBranchFromMessage) {
    using snapshot_steps::stash_branch;
    EXPECT_EQ(stash_branch("WIP on main: abc1234 msg"), "main");
    EXPECT_EQ(stash_branch("WIP on no colon"), "no colon");
    EXPECT_EQ(stash_branch("On main: named"), "");
    EXPECT_EQ(stash_branch(""), "");
}

// Expected remotes are sorted by name. push-only exists only through a pushurl, so its URL is
// empty.
TEST(SnapshotRefs, Remotes) {
    const TestRepo repo("remotes");
    repo.git({"remote", "add", "upstream", "https://example.test/upstream/project.git"});
    repo.git({"remote", "add", "origin", "git@example.test:team/project.git"});
    repo.git({"remote", "add", "short", "gh:someone/tool.git"});
    repo.git({"remote", "add", "my.dotted", "/srv/git/dotted.git"});
    repo.git({"config", "remote.push-only.pushurl", "https://example.test/push-only.git"});
    // url.{base}.insteadOf rewrites the URL as git_remote_lookup and `git remote get-url` do.
    repo.git({"config", "url.https://github.example/.insteadOf", "gh:"});
    repo.git({"config", "url.https://mirror.example/tool/.insteadOf", "gh:someone/"});
    repo.git({"config", "url.https://push.example/.pushInsteadOf", "git@example.test:"});

    const LoadedRepository loaded = must_load(repo);
    const std::vector<RemoteEntry> expected = {
        {"my.dotted", "/srv/git/dotted.git"},
        {"origin", "git@example.test:team/project.git"},   // pushInsteadOf leaves the URL alone
        {"push-only", ""},                                 // no URL
        {"short", "https://mirror.example/tool/tool.git"}, // the longest prefix wins
        {"upstream", "https://example.test/upstream/project.git"},
    };
    EXPECT_EQ(loaded.snapshot.remotes, expected);
    // git remote lists push-only too, so a pushurl alone is enough to make a remote.
    EXPECT_EQ(git_line(repo, {"remote"}), "my.dotted\norigin\npush-only\nshort\nupstream");
    for (const RemoteEntry& remote : expected) {
        // push-only has no fetch URL to compare against.
        if (!remote.url.empty()) {
            EXPECT_EQ(git_line(repo, {"remote", "get-url", remote.name}), remote.url);
        }
    }
}

// Each rule is the replacement base followed by the prefix it replaces.
TEST(SnapshotRefs, RewriteUrl) {
    using snapshot_steps::InsteadOf;
    using snapshot_steps::rewrite_url;
    const std::vector<InsteadOf> rules = {
        {"https://a/", "x:"}, {"https://b/", "x:long/"}, {"https://c/", "x:long/"}, {"never", ""}};
    EXPECT_EQ(rewrite_url("x:repo", rules), "https://a/repo");
    EXPECT_EQ(rewrite_url("x:long/repo", rules), "https://b/repo"); // first of the longest
    EXPECT_EQ(rewrite_url("y:repo", rules), "y:repo");              // an empty prefix never
    EXPECT_EQ(rewrite_url("", {}), "");
}

// Before any user.* setting is written, the loader must report both fields as empty strings.
// Afterwards it must report exactly what git config returns.
TEST(SnapshotRefs, IdentityFromConfiguration) {
    const TestRepo repo("identity");
    {
        const LoadedRepository unset = must_load(repo);
        EXPECT_EQ(unset.snapshot.user_name, "");
        EXPECT_EQ(unset.snapshot.user_email, "");
    }
    repo.git({"config", "user.name", "Jo Example"});
    repo.git({"config", "user.email", "jo@example.test"});
    const LoadedRepository loaded = must_load(repo);
    EXPECT_EQ(loaded.snapshot.user_name, git_line(repo, {"config", "user.name"}));
    EXPECT_EQ(loaded.snapshot.user_email, git_line(repo, {"config", "user.email"}));
    EXPECT_EQ(loaded.snapshot.user_name, "Jo Example");
}

} // namespace
} // namespace git_client
