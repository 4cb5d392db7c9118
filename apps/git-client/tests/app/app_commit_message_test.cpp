// The commit box's summary and description, and amending the last commit, on real repositories
// judged by git's own record of the commits.
#include "actions/operation.hpp"
#include "app/app_fixture.hpp"
#include "repo/demonstration.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

using orvo_actions::ActionOutcome;
using orvo_actions::Completed;
using orvo_actions::Failed;
using testing::open_app;
using testing::TestRepo;

// Each test gets its own repository with a committer identity. app starts empty, and reopen
// replaces it with a fresh GitClientApp loaded from the repository's current state.
class CommitMessage : public ::testing::Test {
  protected:
    // Call this before perform and after any direct git change so that the app sees the change.
    // The returned reference is valid only until the next reopen.
    GitClientApp& reopen() {
        app = open_app(repo);
        return *app;
    }
    // %B prints the raw message, and git's output adds a line feed, so the expected messages end
    // in one.
    std::string last_message() const { return repo.git({"log", "-1", "--format=%B"}); }
    // Sends the operation as JSON text through perform_operation, so these tests exercise decoding
    // as well as the commit itself.
    ActionOutcome perform(const std::string& json) {
        return app->perform_operation(orvo_actions::repository_operation, operation_type_id, json);
    }

    TestRepo repo = testing::repo_with_identity("message");
    std::unique_ptr<GitClientApp> app;
};

// The summary is committed verbatim, spaces included. A description that is empty or only
// whitespace adds nothing, and a real one follows the summary after one blank line.
TEST_F(CommitMessage, SummaryAndDescriptionAreCommittedAsTyped) {
    repo.commit_file("a.txt", "one\n", "first");
    struct Case {
        std::string summary;
        std::string description;
        std::string committed; // as `git log --format=%B` prints it (with its own line feed)
    } cases[] = {
        {"Fix the build", "", "Fix the build\n"},
        {"Fix the build", " \n\t", "Fix the build\n"},
        {"Fix the build", "It broke on ARM.\n\n- the flag\n- the test",
         "Fix the build\n\nIt broke on ARM.\n\n- the flag\n- the test\n"},
        {"  spaced  ", "  indented body", "  spaced  \n\n  indented body\n"},
    };
    for (const Case& c : cases) {
        // The content is built from the case's strings, so each round differs from the last commit
        // and leaves something staged to commit.
        repo.write("a.txt", c.summary + c.description + c.committed);
        repo.git({"add", "a.txt"});
        // Reopened each round so the app sees the newly staged file.
        GitClientApp& a = reopen();
        a.commit_input().set_text(c.summary);
        a.description_input().set_text(c.description);
        a.commit_from_box();
        EXPECT_EQ(last_message(), c.committed) << c.summary;
        // Both boxes are cleared after a successful commit.
        EXPECT_EQ(a.commit_input().text(), "");
        EXPECT_EQ(a.description_input().text(), "");
    }
}

// set_commit_message splits a whole message: the first line becomes the summary and the rest the
// description, dropping one blank separator line and a trailing line feed. A second line directly
// under the summary still becomes the description.
TEST_F(CommitMessage, AMessageFillsTheSummaryAndTheDescription) {
    repo.commit_file("a.txt", "one\n", "first");
    GitClientApp& a = reopen();
    const struct {
        std::string message;
        std::string summary;
        std::string description;
    } cases[] = {
        {"Only a summary", "Only a summary", ""},
        {"Summary\n", "Summary", ""},
        {"Summary\n\nBody one\nBody two\n", "Summary", "Body one\nBody two"},
        {"Summary\nBody without a blank line", "Summary", "Body without a blank line"},
    };
    for (const auto& c : cases) {
        a.set_commit_message(c.message);
        EXPECT_EQ(a.commit_input().text(), c.summary) << c.message;
        EXPECT_EQ(a.description_input().text(), c.description) << c.message;
    }
}

// A message sent as an operation is neither split nor trimmed. cat-file -p prints the headers, a
// blank line and then the message, so the ends_with check sees the message's own trailing line
// feed kept.
TEST_F(CommitMessage, ATypedCommitKeepsItsMessageWhole) {
    repo.commit_file("a.txt", "one\n", "first");
    repo.write("a.txt", "two\n");
    repo.git({"add", "a.txt"});
    reopen();
    EXPECT_EQ(perform(R"({"Commit":{"message":"Typed\n\nwith a body\n"}})"),
              ActionOutcome(Completed{}));
    EXPECT_TRUE(repo.git({"cat-file", "-p", "HEAD"}).ends_with("\n\nTyped\n\nwith a body\n"))
        << "the message object holds the text exactly, its line feeds and all";
}

// With no commit yet, amending is neither offered nor switchable, and an AmendCommit request fails
// with a message. Once a commit exists, a reopened app offers it.
TEST_F(CommitMessage, AmendIsNotOfferedOnAnUnbornBranch) {
    GitClientApp& a = reopen();
    EXPECT_FALSE(a.amend_offered());
    a.toggle_amend();
    EXPECT_FALSE(a.amending());
    EXPECT_EQ(perform(R"({"AmendCommit":{"message":"x"}})"),
              ActionOutcome(Failed{"there is no commit to amend"}));
    repo.commit_file("a.txt", "one\n", "first");
    EXPECT_TRUE(reopen().amend_offered());
}

// Switching amend on saves the typed summary and description and fills the boxes with the last
// commit's message, split as set_commit_message does. Switching it off puts the typed text back.
TEST_F(CommitMessage, TheToggleFillsTheLastMessageAndGivesTheTypedOneBack) {
    repo.commit_file("a.txt", "one\n", "Last summary\n\nLast body");
    GitClientApp& a = reopen();
    a.commit_input().set_text("typed");
    a.description_input().set_text("typed body");

    a.toggle_amend();
    EXPECT_TRUE(a.amending());
    EXPECT_EQ(a.commit_input().text(), "Last summary");
    EXPECT_EQ(a.description_input().text(), "Last body");

    a.toggle_amend();
    EXPECT_FALSE(a.amending());
    EXPECT_EQ(a.commit_input().text(), "typed");
    EXPECT_EQ(a.description_input().text(), "typed body");
}

// `git commit --amend` in a twin repository is the judge of what a replacement keeps.
TEST_F(CommitMessage, AmendReplacesTheLastCommitAsGitDoes) {
    repo.commit_file("a.txt", "one\n", "first");
    repo.write("a.txt", "two\n");
    repo.git({"add", "a.txt"});
    // The commit is authored under a different name and address so the checks below can tell the
    // kept author from the new committer, the fixture's App Tester.
    repo.git({"-c", "user.name=Original Author", "-c", "user.email=original@example.test", "commit",
              "-q", "-m", "Second"});
    const std::string parent = repo.git({"rev-parse", "HEAD~1"});
    const std::string author = repo.git({"log", "-1", "--format=%an <%ae> %at"});
    // b.txt is staged while a.txt is edited but left unstaged, so the amend must take b.txt from
    // the index and leave a.txt's edit in the working tree.
    repo.write("b.txt", "new\n");
    repo.git({"add", "b.txt"});
    repo.write("a.txt", "unstaged\n");

    GitClientApp& a = reopen();
    a.toggle_amend();
    ASSERT_EQ(a.commit_input().text(), "Second");
    a.description_input().set_text("Now with b.");
    a.commit_from_box();

    EXPECT_FALSE(a.amending());
    EXPECT_EQ(last_message(), "Second\n\nNow with b.\n");
    EXPECT_EQ(repo.git({"rev-parse", "HEAD~1"}), parent) << "the same parent";
    EXPECT_EQ(repo.git({"log", "-1", "--format=%an <%ae> %at"}), author) << "the author kept";
    EXPECT_EQ(repo.git({"log", "-1", "--format=%cn"}), "App Tester\n");
    EXPECT_EQ(repo.git({"ls-tree", "-r", "--name-only", "HEAD"}), "a.txt\nb.txt\n");
    EXPECT_EQ(repo.git({"show", "HEAD:a.txt"}), "two\n") << "the tree is the index's";
    // Still two commits: the amend replaced HEAD rather than adding a commit.
    EXPECT_EQ(repo.git({"rev-list", "--count", "HEAD"}), "2\n");
    EXPECT_EQ(testing::porcelain(repo), " M a.txt\n");
    // The app reloads its history with the replaced commit on top.
    EXPECT_EQ(a.snapshot().history.front().summary, "Second");

    // A typed amend changes the message alone when nothing is staged.
    EXPECT_EQ(perform(R"({"AmendCommit":{"message":"Typed amend"}})"), ActionOutcome(Completed{}));
    EXPECT_EQ(last_message(), "Typed amend\n");
    EXPECT_EQ(repo.git({"rev-parse", "HEAD~1"}), parent);
    EXPECT_EQ(repo.git({"log", "-1", "--format=%an <%ae> %at"}), author);
}

// amend_rewrites_pushed holds only while HEAD is already on the branch's upstream. It is true
// after the push, false after a further local commit, and false again once the upstream is unset.
TEST_F(CommitMessage, AmendWarnsWhenTheCommitIsOnItsUpstreamAlready) {
    TestRepo remote("message-remote", true);
    repo.commit_file("a.txt", "one\n", "first");
    repo.git({"remote", "add", "origin", remote.path().string()});
    repo.git({"push", "-q", "-u", "origin", "main"});
    EXPECT_TRUE(reopen().amend_rewrites_pushed());

    repo.commit_file("a.txt", "two\n", "local only");
    EXPECT_FALSE(reopen().amend_rewrites_pushed());

    repo.git({"branch", "--unset-upstream"});
    EXPECT_FALSE(reopen().amend_rewrites_pushed()) << "no upstream, nothing to refuse a push";
}

// In demonstration mode the amend happens in memory. The top history entry keeps its id, takes the
// new summary and gains the staged files, and the staged list is emptied.
TEST(CommitMessageDemonstration, AmendRewritesTheTopEntry) {
    LoadedRepository sample = demonstration();
    GitClientApp app(Demonstration{}, std::move(sample.snapshot), std::move(sample.diffs));
    const std::string top = app.snapshot().history.front().id;
    const size_t files = app.snapshot().history.front().files.size();
    ASSERT_TRUE(app.amend_offered());
    app.toggle_amend();
    EXPECT_EQ(app.commit_input().text(), app.snapshot().history.front().summary);
    app.set_commit_message("Amended in memory");
    app.commit_from_box();
    EXPECT_EQ(app.snapshot().history.front().id, top);
    EXPECT_EQ(app.snapshot().history.front().summary, "Amended in memory");
    EXPECT_GT(app.snapshot().history.front().files.size(), files);
    EXPECT_TRUE(app.snapshot().staged.empty());
}

} // namespace
} // namespace git_client
