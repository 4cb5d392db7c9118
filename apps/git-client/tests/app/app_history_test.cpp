// The History screen's reading through the application object on real repositories: what the
// detail lists for a commit and its files' diffs, the pages past the first window, and the filter,
// each held against the git command line.
#include "app/app_fixture.hpp"
#include "support/text_parts.hpp"

#include <chrono>

namespace git_client {
namespace {

using testing::nonempty_parts;
using testing::open_app;
using testing::repo_with_identity;
using testing::TestRepo;

constexpr std::chrono::seconds bound{30};

// "added\tdeleted\tpath" per file as `git show --numstat` prints it (a rename as "old => new").
std::vector<std::string> numstat_of(const CommitChangesView& view) {
    std::vector<std::string> found;
    for (const CommitFile& file : view.files) {
        const std::string counts =
            file.binary ? "-\t-"
                        : std::to_string(file.additions) + "\t" + std::to_string(file.deletions);
        found.push_back(counts + "\t" +
                        (file.old_path ? *file.old_path + " => " + file.path : file.path));
    }
    return found;
}

size_t index_of(const GitClientApp& app, const std::string& id) {
    const auto& history = app.snapshot().history;
    return static_cast<size_t>(std::ranges::find(history, id, &CommitSummary::id) -
                               history.begin());
}

// Selecting a commit lists its files as git counts them, and opening one shows git's patch.
TEST(AppHistory, TheSelectedCommitsFilesAndDiffsAreGits) {
    const TestRepo repo = repo_with_identity("history-files");
    repo.write("keep.txt", "one\ntwo\nthree\nfour\nfive\nsix\n");
    repo.write("old/name.txt", "alpha\nbeta\ngamma\ndelta\nepsilon\n");
    repo.write("gone.txt", "soon gone\n");
    repo.git({"add", "-A"});
    repo.git({"commit", "-q", "-m", "root"});
    repo.write("keep.txt", "one\n2\nthree\nfour\nfive\nsix\nseven\n");
    repo.git({"mv", "old/name.txt", "new-name.txt"});
    repo.remove("gone.txt");
    repo.write("image.bin", std::string("\0\1\2binary", 9));
    repo.git({"add", "-A"});
    repo.git({"commit", "-q", "-m", "edit, rename, delete, add"});

    auto app = open_app(repo);
    ASSERT_TRUE(app);
    for (const std::string& id : nonempty_parts(repo.git({"log", "--format=%H"}))) {
        app->select_commit(index_of(*app, id));
        ASSERT_TRUE(app->settle_commit_reader(bound));
        const CommitChangesView* view = app->selected_commit_changes();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->complete);
        EXPECT_EQ(numstat_of(*view),
                  nonempty_parts(repo.git({"show", "--numstat", "--format=", "-M", "--root", id})))
            << id;
    }

    // The first commit listed is the last made: its edited file's diff, line for line.
    app->select_commit(0);
    ASSERT_TRUE(app->settle_commit_reader(bound));
    const auto& files = app->selected_commit_changes()->files;
    const auto keep = std::ranges::find(files, "keep.txt", &CommitFile::path);
    ASSERT_NE(keep, files.end());
    app->open_commit_file(static_cast<size_t>(keep - files.begin()));
    ASSERT_TRUE(app->settle_commit_reader(bound));
    const FileDiff* diff = app->open_commit_diff();
    ASSERT_NE(diff, nullptr);
    std::vector<std::string> shown;
    for (const DiffLine& line : diff->lines)
        if (line.kind == DiffLineKind::Added || line.kind == DiffLineKind::Deleted)
            shown.push_back((line.kind == DiffLineKind::Added ? "+" : "-") + line.text);
    std::vector<std::string> expected;
    for (const std::string& line :
         nonempty_parts(repo.git({"show", "--format=", "HEAD", "--", "keep.txt"})))
        if ((line[0] == '+' || line[0] == '-') && !line.starts_with("+++") &&
            !line.starts_with("---"))
            expected.push_back(line);
    EXPECT_EQ(shown, expected);

    // Another commit starts from its files, and the way back from a diff is to the files.
    app->close_commit_file();
    EXPECT_FALSE(app->commit_diff_open());
    app->select_commit(1);
    EXPECT_FALSE(app->commit_file());
}

// Selecting commits in quick succession ends on the last one's files, whatever came first.
TEST(AppHistory, AQuickRunOfSelectionsEndsOnTheLast) {
    const TestRepo repo = repo_with_identity("history-quick");
    for (int i = 0; i < 6; ++i)
        repo.commit_file("f" + std::to_string(i) + ".txt", "text\n", "commit " + std::to_string(i));
    auto app = open_app(repo);
    ASSERT_TRUE(app);
    for (size_t row = 0; row < 6; ++row)
        app->select_commit(row);
    app->select_commit(2);
    ASSERT_TRUE(app->settle_commit_reader(bound));
    const CommitChangesView* view = app->selected_commit_changes();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->files.size(), 1u);
    EXPECT_EQ(view->files[0].path, "f3.txt");
}

// Scrolling past the first window reads the rest in git's order, page by page, and the list's
// filter narrows what is loaded by summary, author or the start of an id.
TEST(AppHistory, PagesFollowTheWindowInGitsOrderAndTheFilterNarrowsThem) {
    const TestRepo repo = repo_with_identity("history-pages");
    std::string stream;
    const size_t count = history_window + 150;
    for (size_t i = 1; i <= count; ++i) {
        const std::string message =
            i % 50 == 0 ? "Fix the parser " + std::to_string(i) : "Step " + std::to_string(i);
        const std::string stamp = " " + std::to_string(1'700'000'000 + (i / 3)) + " +0000\n";
        stream += "commit refs/heads/main\n";
        stream += "author " + std::string(i % 7 == 0 ? "Ada Writer" : "Bo Maker") +
                  " <a@example.test>" + stamp;
        stream += "committer C <c@example.test>" + stamp;
        stream += "data " + std::to_string(message.size()) + "\n" + message + "\n";
        stream += "M 100644 inline file.txt\ndata " + std::to_string(std::to_string(i).size() + 1) +
                  "\n" + std::to_string(i) + "\n\n";
    }
    const auto imported =
        testing::run_command(repo.path(), {"git", "fast-import", "--quiet"}, stream);
    ASSERT_EQ(imported.status, 0) << imported.out;
    repo.git({"reset", "-q", "--hard", "main"});

    auto app = open_app(repo);
    ASSERT_TRUE(app);
    ASSERT_EQ(app->snapshot().history.size(), history_window);
    EXPECT_FALSE(app->history_complete());
    app->load_more_history();
    EXPECT_TRUE(app->history_loading());
    ASSERT_TRUE(app->settle_commit_reader(bound));
    std::vector<std::string> ids;
    for (const CommitSummary& commit : app->snapshot().history)
        ids.push_back(commit.id);
    EXPECT_EQ(ids, nonempty_parts(repo.git(
                       {"log", "--date-order", "--format=%H", "HEAD", "--branches", "--remotes"})));
    EXPECT_TRUE(app->history_complete());
    EXPECT_FALSE(app->history_loading());
    EXPECT_EQ(app->graph().lanes.size(), count);

    struct Case {
        std::string filter;
        std::vector<std::string> git_log;
    };
    for (const Case& c : {
             Case{"fix the", {"--grep=Fix the parser"}},
             Case{"ada", {"--author=Ada"}},
             Case{ids[420].substr(0, 9), {ids[420], "-1"}},
         }) {
        app->history_filter_input().set_text(c.filter);
        std::vector<std::string> shown;
        for (const size_t row : app->shown_commits())
            shown.push_back(app->snapshot().history[row].id);
        std::vector<std::string> args{"log", "--date-order", "--format=%H"};
        args.insert(args.end(), c.git_log.begin(), c.git_log.end());
        EXPECT_EQ(shown, nonempty_parts(repo.git(args))) << c.filter;
    }

    // A reload reads the first window; the pages past it are read again.
    app->reload();
    ASSERT_TRUE(app->settle_commit_reader(bound));
    ASSERT_EQ(app->snapshot().history.size(), count);
    EXPECT_EQ(app->snapshot().history.back().id, ids.back());
}

// A page asked for before the references moved is refused, not shown in the wrong order.
TEST(AppHistory, APageAfterTheReferencesMovedIsRefused) {
    const TestRepo repo = repo_with_identity("history-moved");
    std::string stream;
    for (size_t i = 1; i <= history_window + 10; ++i) {
        const std::string stamp = " " + std::to_string(1'700'000'000 + i) + " +0000\n";
        stream += "commit refs/heads/main\ncommitter C <c@example.test>" + stamp + "data 2\nc\n\n";
    }
    ASSERT_EQ(testing::run_command(repo.path(), {"git", "fast-import", "--quiet"}, stream).status,
              0);
    auto app = open_app(repo);
    ASSERT_TRUE(app);
    repo.git({"update-ref", "refs/heads/main", "main~3"});
    app->load_more_history();
    ASSERT_TRUE(app->settle_commit_reader(bound));
    EXPECT_EQ(app->snapshot().history.size(), history_window);
    ASSERT_TRUE(app->status_message());
    EXPECT_TRUE(app->status_message()->starts_with("Could not load more history"));
}

} // namespace
} // namespace git_client
