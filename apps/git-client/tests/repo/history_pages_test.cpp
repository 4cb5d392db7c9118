// The history past the loaded window: a load followed by its pages must be the whole of
// `git log --date-order HEAD --branches --remotes`, summarised and labelled as the load does it.
#include "core/git_handles.hpp"
#include "orvo_ui/base/relative_time.hpp"
#include "repo/history_pages.hpp"
#include "repo/snapshot_loader.hpp"
#include "repo/snapshot_reference.hpp"
#include "support/sandbox.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace git_client {
namespace {

using testing::TestRepo;

// More commits than any history here has: git's whole walk.
constexpr size_t everything = 1'000'000;

// Whole seconds since the Unix epoch by the system clock, the same measure `commit.time` is
// compared against when relative labels are checked.
int64_t now_utc_seconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// A failed open records a non-fatal failure and still returns a handle, holding null, so the test
// goes on to report its other mismatches.
RepositoryPtr open_repository(const TestRepo& repo) {
    git_repository* raw = nullptr;
    EXPECT_EQ(git_repository_open(&raw, repo.path().c_str()), 0);
    return RepositoryPtr(raw);
}

// The ids in history order, the form `read_after` takes for the commits already loaded.
std::vector<std::string> ids_of(const std::vector<CommitSummary>& history) {
    std::vector<std::string> ids;
    for (const CommitSummary& commit : history)
        ids.push_back(commit.id);
    return ids;
}

// The load's window as a page carries it: lanes are the window's business.
std::vector<CommitSummary> loaded_window(const TestRepo& repo) {
    // The loader's own result; if it cannot load, the failure is recorded and an empty window is
    // returned.
    auto loaded = load(repo.path().string());
    if (!loaded) {
        ADD_FAILURE() << "no repository loaded at " << repo.path();
        return {};
    }
    std::vector<CommitSummary> history = std::move(loaded->snapshot.history);
    // Zeroing every lane makes the window comparable with a page's commits, as the first-page
    // check in `LoadAndPagesAreGitsWholeHistory` does with `EXPECT_EQ`.
    for (CommitSummary& commit : history)
        commit.lane = 0;
    return history;
}

// Old commits that only later pages reach, labelled by every kind of reference.
void label_old_commits(const TestRepo& repo, const std::vector<std::string>& ids) {
    // Indexes 30, 40, 100 and 200 are taken, so `ids` needs at least 201 entries. An annotated
    // tag, a lightweight tag, a local branch and a remote-tracking reference written with
    // `update-ref` give one label of each kind.
    repo.git({"tag", "-a", "v-old", "-m", "an old release", ids[30]});
    repo.git({"tag", "light-old", ids[100]});
    repo.git({"branch", "old-line", ids[40]});
    repo.git({"update-ref", "refs/remotes/origin/past", ids[200]});
}

// The load, then pages of `page` commits from one reader until one says it is the last.
std::vector<CommitSummary> load_and_page_through(const TestRepo& repo, size_t page, int64_t now) {
    // Each round passes the ids of everything gathered so far, so the same reader resumes after
    // the newest one it was given. The loop stops on a page marked as the end, or after recording
    // the first failed read.
    std::vector<CommitSummary> history = loaded_window(repo);
    const RepositoryPtr opened = open_repository(repo);
    HistoryPageReader reader(opened.get());
    for (bool end = false; !end;) {
        const std::vector<std::string> loaded = ids_of(history);
        const auto read = reader.read_after(loaded, page, now);
        if (!read) {
            ADD_FAILURE() << "after " << loaded.size() << ": " << read.error().text();
            break;
        }
        end = read->end;
        if (!end) {
            // Only the final page may hold fewer than `page` commits.
            EXPECT_EQ(read->commits.size(), page) << "a short page that is not the last";
        }
        history.insert(history.end(), read->commits.begin(), read->commits.end());
    }
    return history;
}

// A thousand tangled commits, the old ones labelled; made once and copied for each case.
struct Tangled {
    // Owns the repository directory; the scenarios copy it and never change it.
    TestRepo repo;
    std::vector<std::string> ids; // in the order they were made
};

const Tangled& tangled_history() {
    // A function-local static is built once, on first use, so the thousand-commit import and its
    // labels are paid for once per test binary however many scenarios copy it.
    static const Tangled tangled = [] {
        TestRepo repo("tangled");
        auto ids = testing::import_tangled_history(repo, 1000);
        label_old_commits(repo, ids);
        return Tangled{std::move(repo), std::move(ids)};
    }();
    return tangled;
}

// Copies the whole directory recursively, `.git` included, into a fresh temporary directory
// wrapped by `TestRepo::at`.
TestRepo copy_of(const TestRepo& original) {
    TestRepo copy = TestRepo::at(testing::make_temp_dir("copy"));
    std::filesystem::copy(original.path(), copy.path(), std::filesystem::copy_options::recursive);
    return copy;
}

// The change is applied to a copy, so no scenario leaves its change behind for the shared original
// or for the others.
TestRepo tangled_with(const std::function<void(const TestRepo&)>& change) {
    TestRepo repo = copy_of(tangled_history().repo);
    change(repo);
    return repo;
}

// Each entry builds a fresh repository in which git's history must still come out the same: with
// no commit-graph, a full one, one that stops at an old commit, a damaged one, tied commit times,
// and a shallow boundary.
const struct {
    const char* name;
    std::function<TestRepo()> build;
} scenarios[] = {
    {"no commit-graph", [] { return tangled_with([](const TestRepo&) {}); }},
    {"a commit-graph",
     [] {
         return tangled_with([](const TestRepo& repo) {
             repo.git({"commit-graph", "write", "--reachable"});
         });
     }},
    {"a commit-graph of the older commits only",
     [] {
         return tangled_with([](const TestRepo& repo) {
             // The graph covers only what `ids[599]` reaches, so the newer commits must be read
             // from the objects.
             testing::write_commit_graph_of(repo, tangled_history().ids[599]);
         });
     }},
    {"a corrupt commit-graph",
     [] {
         return tangled_with([](const TestRepo& repo) {
             repo.git({"commit-graph", "write", "--reachable"});
             const auto file = repo.path() / ".git" / "objects" / "info" / "commit-graph";
             // Cutting 7 bytes off the file leaves a commit-graph shorter than the one git wrote,
             // and the pages must still match git's walk.
             std::filesystem::resize_file(file, std::filesystem::file_size(file) - 7);
             // git itself, the yardstick, is kept off the damaged file.
             repo.git({"config", "core.commitGraph", "false"});
         });
     }},
    {"equal times on several branches",
     [] {
         TestRepo repo("ties");
         // The tied lines are labelled the same way as the tangled history, so decorations are
         // checked here too.
         label_old_commits(repo, testing::import_tied_lines(repo, 1000));
         repo.git({"commit-graph", "write", "--reachable"});
         return repo;
     }},
    {"a shallow clone",
     [] {
         TestRepo repo = TestRepo::at(testing::make_temp_dir("shallow"));
         // `--no-single-branch` fetches every branch, so `--remotes` gives several starts, and
         // `--depth 400` puts a boundary inside the history the pages must reach.
         repo.git({"clone", "-q", "--no-single-branch", "--depth", "400",
                   "file://" + tangled_history().repo.path().string(), "."});
         // git decorates with origin/HEAD, a symbolic reference the load labels nothing with.
         repo.git({"remote", "set-head", "origin", "--delete"});
         return repo;
     }},
};

TEST(HistoryPages, LoadAndPagesAreGitsWholeHistory) {
    const GitLibrary library;
    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.name);
        const TestRepo repo = s.build();
        const int64_t now = now_utc_seconds();
        // The yardstick is git's own walk of the whole history: `everything` exceeds any commit
        // count here.
        const std::vector<std::string> expected = testing::cli_history(repo, everything);
        // If the load already held everything, no page would be read and the test would prove
        // nothing about pages.
        ASSERT_GT(expected.size(), history_window);

        // Pages of 400 take several rounds to cover the history past the window.
        const std::vector<CommitSummary> history = load_and_page_through(repo, 400, now);
        EXPECT_EQ(ids_of(history), expected);
        // Parents and labels are checked alongside ids, since a page must summarise and decorate
        // commits as the load does.
        EXPECT_EQ(testing::history_with_parents(history),
                  testing::cli_history_with_parents(repo, everything));
        EXPECT_EQ(testing::snapshot_decorations(history),
                  testing::cli_decorations(repo, everything));
        for (const CommitSummary& commit : history)
            ASSERT_EQ(commit.relative_time, orvo_ui::relative_time(now - commit.time));

        // From nothing, the first page is the load's window itself.
        const RepositoryPtr opened = open_repository(repo);
        // With nothing loaded, asking for `history_window` commits must give the load's window,
        // and `end` stays false because git's history is known to be longer.
        const auto first = read_history_after(opened.get(), {}, history_window, now);
        ASSERT_TRUE(first.has_value()) << first.error().text();
        EXPECT_EQ(first->commits, loaded_window(repo));
        EXPECT_FALSE(first->end);
    }
}

TEST(HistoryPages, EndIsSetExactlyAtTheEnd) {
    const GitLibrary library;
    const TestRepo repo = tangled_with([](const TestRepo& repo) {
        repo.git({"commit-graph", "write", "--reachable"});
    });
    const std::vector<std::string> all = testing::cli_history(repo, everything);
    const size_t total = all.size();
    // The first `history_window` ids of git's walk, standing for what the load holds.
    const std::span<const std::string> window(all.data(), history_window);
    // For example, if the history held 1000 commits and the window were 300, `rest` would be 700.
    // Asking for 700 gives 700 and `end`, 699 gives 699 without `end`, and 800 gives 700 and
    // `end`.
    const size_t rest = total - history_window;

    const struct {
        const char* name;
        std::span<const std::string> loaded;
        size_t count;
        size_t commits;
        bool end;
    } cases[] = {
        {"exactly what remains", window, rest, rest, true},
        {"one short of the end", window, rest - 1, rest - 1, false},
        {"more than remains", window, rest + 100, rest, true},
        {"as many as can be asked for", window, std::numeric_limits<size_t>::max(), rest, true},
        {"nothing asked for", window, 0, 0, false},
        {"nothing asked for at the end", all, 0, 0, true},
        {"after the whole history", all, history_window, 0, true},
        {"from an empty window", {}, total, total, true},
    };
    const RepositoryPtr opened = open_repository(repo);
    // One reader asked for every case in turn goes back to pages it has walked past.
    HistoryPageReader shared(opened.get());
    const struct {
        const char* name;
        std::function<Result<HistoryPage>(std::span<const std::string>, size_t)> read;
    } ways[] = {
        {"a walk of its own",
         [&](auto loaded, size_t count) {
             return read_history_after(opened.get(), loaded, count, now_utc_seconds());
         }},
        {"one reader for every case",
         [&](auto loaded, size_t count) {
             return shared.read_after(loaded, count, now_utc_seconds());
         }},
    };
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ": " + c.name);
            // Every case runs once for each way, so a fresh walk and a reused reader are held to
            // the same counts and `end` flags.
            const auto page = way.read(c.loaded, c.count);
            ASSERT_TRUE(page.has_value()) << page.error().text();
            EXPECT_EQ(page->end, c.end);
            ASSERT_EQ(page->commits.size(), c.commits);
            // A page must start at git's commit just after the loaded prefix; for an empty window,
            // that is git's first commit.
            const auto expected_first = all.begin() + static_cast<ptrdiff_t>(c.loaded.size());
            EXPECT_TRUE(std::equal(page->commits.begin(), page->commits.end(), expected_first,
                                   [](const CommitSummary& commit, const std::string& id) {
                                       return commit.id == id;
                                   }));
        }
    }
}

// Branches that move between the load and a page change what the page would follow: it fails
// rather than continue another history. Labels are read anew, so a new tag is no such change.
TEST(HistoryPages, MovedReferencesFailThePage) {
    const GitLibrary library;
    const struct {
        const char* name;
        std::function<void(const TestRepo&, const std::vector<std::string>& ids)> move;
        bool fails;
    } cases[] = {
        {"a new commit on the checked-out branch",
         [](const TestRepo& repo, const auto&) { repo.commit_empty("after the load"); }, true},
        {"the checked-out branch moved back",
         [](const TestRepo& repo, const auto& ids) {
             // Assumes the checked-out branch is `main`; resetting it to an older commit drops
             // commits the load walked.
             repo.git({"update-ref", "refs/heads/main", ids[899]});
         },
         true},
        {"a branch with commits of its own deleted",
         [](const TestRepo& repo, const auto&) {
             // The side branch with the newest committer date, deleted with `-D`, since it may not
             // be merged.
             const std::string newest =
                 testing::git_line(repo, {"for-each-ref", "--count=1", "--sort=-committerdate",
                                          "--format=%(refname:short)", "refs/heads/side-*"});
             repo.git({"branch", "-D", newest});
         },
         true},
        {"a tag on an old commit",
         [](const TestRepo& repo, const auto& ids) {
             // A new label on an old commit moves no branch, so the page must still be read.
             repo.git({"tag", "-a", "v-late", "-m", "tagged after the load", ids[350]});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case, so one case's move never shows up in the next.
        const TestRepo repo = tangled_with([](const TestRepo& repo) {
            repo.git({"commit-graph", "write", "--reachable"});
        });
        const std::vector<std::string> loaded = ids_of(loaded_window(repo));
        ASSERT_EQ(loaded.size(), history_window);
        const RepositoryPtr opened = open_repository(repo);
        // A reader that walked before the move, and one that starts after it.
        HistoryPageReader before(opened.get());
        // The first read makes `before` walk past the window under the old references; the second
        // read, after the move, tests whether that walk is reused.
        ASSERT_TRUE(before.read_after(loaded, 400, now_utc_seconds()).has_value());
        c.move(repo, tangled_history().ids);

        const auto page = before.read_after(loaded, 400, now_utc_seconds());
        // A reader created after the move must come to the same verdict as the one that walked
        // before it.
        const auto fresh = read_history_after(opened.get(), loaded, 400, now_utc_seconds());
        if (c.fails) {
            for (const auto* read : {&page, &fresh}) {
                ASSERT_FALSE(read->has_value());
                // The error must say the history changed, not report some other failure.
                EXPECT_NE(read->error().text().find("changed"), std::string::npos)
                    << read->error().text();
            }
            continue;
        }
        ASSERT_TRUE(page.has_value()) << page.error().text();
        ASSERT_TRUE(fresh.has_value()) << fresh.error().text();
        // With nothing moved, the reused reader and the fresh one give identical pages.
        EXPECT_EQ(page->commits, fresh->commits);
        const std::vector<CommitSummary> whole = [&] {
            std::vector<CommitSummary> joined = loaded_window(repo);
            joined.insert(joined.end(), page->commits.begin(), page->commits.end());
            return joined;
        }();
        EXPECT_EQ(testing::snapshot_decorations(whole),
                  testing::cli_decorations(repo, 2 * history_window));
        // The tagged commit lies past the window, so finding the new tag on the page shows labels
        // are read when the page is read, not taken from the earlier walk.
        EXPECT_TRUE(std::ranges::any_of(page->commits, [](const CommitSummary& commit) {
            return std::ranges::find(commit.refs, RefLabel{"v-late", RefKind::Tag}) !=
                   commit.refs.end();
        })) << "the new tag's commit is on the page";
    }
}

} // namespace
} // namespace git_client
