// The dispatch proper through the plain perform call, on a real repository and on the
// demonstration one: which requests are the client's, the operation type checks, the checks of
// each operation with their texts, and what a request that runs changes.
#include "actions/operation.hpp"
#include "app/app_fixture.hpp"
#include "repo/demonstration.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace git_client {
namespace {

using orvo_actions::ActionOutcome;
using orvo_actions::Completed;
using orvo_actions::Failed;
using orvo_actions::NotHandled;
using orvo_actions::OperationType;
using testing::porcelain;
using testing::TestRepo;

// Shorthands for the two operation types; the case names below read the repository type as 1 and
// the navigation type as 2, and type 0 is refused for every kind of request.
constexpr OperationType repository = orvo_actions::repository_operation;
constexpr OperationType navigation = orvo_actions::navigation_operation;
// The one text returned whenever a request's kind does not fit the operation type it arrives with,
// whether the type is 0, the other kind's type, or a navigation number above 1 carrying a
// repository request.
constexpr auto kind_mismatch = "operation kind does not match Git operation";

// Status of the repository every case starts from: one file only staged, one only modified in
// the working tree, one untracked; a second branch "other" at HEAD.
constexpr auto initial_status = "M  s.txt\n M u.txt\n?? n.txt\n";

// A repository with its application, as the launch opens it.
struct RepositoryWithChanges {
    // The branch is made after both commits, so "other" points at HEAD, and before the working
    // changes, so they stay uncommitted; the application is opened last so its first snapshot
    // already holds the staged s.txt, the modified u.txt and the untracked n.txt.
    RepositoryWithChanges() {
        repo.commit_file("s.txt", "staged one\n", "first");
        repo.commit_file("u.txt", "unstaged one\n", "second");
        repo.git({"branch", "other"});
        repo.write("s.txt", "staged two\n");
        repo.git({"add", "s.txt"});
        repo.write("u.txt", "unstaged two\n");
        repo.write("n.txt", "new\n");
        app = testing::open_app(repo);
    }

    // Defaults the type identifier to the client's operation identifier, so only tests of requests
    // addressed elsewhere need to pass one.
    ActionOutcome perform(OperationType type, const std::string& json,
                          std::string_view type_id = operation_type_id) {
        return app->perform_operation(type, type_id, json);
    }

    // Declared before app, so the repository is destroyed only after the application that reads
    // it.
    TestRepo repo = testing::repo_with_identity("dispatch");
    std::unique_ptr<GitClientApp> app;
};

// Gives each test in this group its own freshly built repository and application.
class DispatchOnRepository : public ::testing::Test, public RepositoryWithChanges {};

// One refused request: name labels failures, and outcome is the exact failure text the dispatcher
// must return.
struct RefusalCase {
    const char* name;
    OperationType type;
    std::string json;
    ActionOutcome outcome;
};

// Every request here must fail before touching anything: no status message, no screen change, no
// snapshot change and no change seen by git.
TEST_F(DispatchOnRepository, RefusedRequestsChangeNothing) {
    // Guards the fixture: if the starting status differed, every later comparison against
    // initial_status would be meaningless.
    ASSERT_EQ(porcelain(repo), initial_status);
    // The last history entry is the oldest commit; its first seven characters make a prefix that
    // must not be accepted as a commit id.
    const std::string first_id = app->snapshot().history.back().id;
    // The U+0000 cases expect the decoder's own wording with the column of the offending string,
    // so their texts change if the JSON changes length.
    const std::vector<RefusalCase> cases = {
        {"wrong operation type: navigation as 1", repository, R"("ShowHistory")",
         Failed{kind_mismatch}},
        {"wrong operation type: repository as 2", navigation, R"("StageAll")",
         Failed{kind_mismatch}},
        {"wrong operation type: repository as 7", 7, R"("StageAll")", Failed{kind_mismatch}},
        {"type 0 refuses navigation", 0, R"("ShowChanges")", Failed{kind_mismatch}},
        {"type 0 refuses repository operations", 0, R"("StageAll")", Failed{kind_mismatch}},
        {"type 0 refuses remote operations", 0, R"({"Push":{"remote":"origin"}})",
         Failed{kind_mismatch}},
        {"remote through the plain call", repository, R"({"Fetch":{"remote":"origin"}})",
         Failed{"remote operations require lifecycle-aware action dispatch"}},
        {"pull through the plain call", repository, R"({"Pull":{"remote":"origin"}})",
         Failed{"remote operations require lifecycle-aware action dispatch"}},
        {"remote as navigation", navigation, R"({"Push":{"remote":"origin"}})",
         Failed{kind_mismatch}},
        {"area names are exact", navigation, R"({"OpenChange":{"area":"Staged","path":"s.txt"}})",
         Failed{"unknown change area"}},
        {"path not in that area", navigation,
         R"({"OpenChange":{"area":"unstaged","path":"s.txt"}})",
         Failed{"changed file no longer exists"}},
        {"commit outside the history window", navigation,
         R"({"OpenCommit":{"id":")" + std::string(40, '0') + R"("}})",
         Failed{"commit is outside the current history window"}},
        {"short id is not a match", navigation,
         R"({"OpenCommit":{"id":")" + first_id.substr(0, 7) + R"("}})",
         Failed{"commit is outside the current history window"}},
        {"stage a path that is only staged", repository, R"({"StageFile":{"path":"s.txt"}})",
         Failed{"file is no longer unstaged"}},
        {"unstage a path that is not staged", repository, R"({"UnstageFile":{"path":"u.txt"}})",
         Failed{"file is no longer staged"}},
        {"discard a path that is only staged", repository, R"({"DiscardFile":{"path":"s.txt"}})",
         Failed{"file has no worktree changes"}},
        {"blank commit message", repository, R"({"Commit":{"message":" \t\n "}})",
         Failed{"commit message cannot be empty"}},
        {"blank branch name", repository, R"({"CreateBranch":{"name":"  "}})",
         Failed{"branch name cannot be empty"}},
        {"U+0000 would cut the branch name", repository,
         R"({"DeleteBranch":{"name":"other\u0000zzz"}})",
         Failed{R"(invalid value: string "other\u0000zzz", expected a string without U+0000 )"
                "at line 1 column 40"}},
        {"U+0000 would cut the commit message", repository,
         R"({"Commit":{"message":"Ship\u0000 it"}})",
         Failed{R"(invalid value: string "Ship\u0000 it", expected a string without U+0000 at )"
                "line 1 column 36"}},
        {"U+0000 would cut the stash message", repository, R"({"SaveStash":{"message":"\u0000"}})",
         Failed{R"(invalid value: string "\u0000", expected a string without U+0000 at line 1 )"
                "column 32"}},
    };
    // Taken once for all cases, so a case that changed the snapshot fails itself and every case
    // after it.
    const RepoSnapshot before = app->snapshot();
    // The loop body runs each refusal from the Branches screen, so a navigation that ran by
    // mistake would show as a screen change.
    for (const auto& c : cases) {
        // Reset before every case, since an earlier case that wrongly navigated would otherwise
        // hide a later one.
        app->switch_screen(Screen::Branches);
        EXPECT_EQ(perform(c.type, c.json), c.outcome) << c.name;
        // Refusals from the checks are returned to the caller only, never shown; failures from the
        // entry points behave otherwise, as a later test shows.
        EXPECT_EQ(app->status_message(), std::nullopt) << c.name;
        EXPECT_EQ(app->screen(), Screen::Branches) << c.name;
        EXPECT_EQ(app->snapshot(), before) << c.name;
        EXPECT_EQ(porcelain(repo), initial_status) << c.name;
    }
    // Checks that no case created or deleted a branch, including the DeleteBranch request whose
    // name starts with "other".
    EXPECT_EQ(repo.git({"branch", "--list"}), "* main\n  other\n");
}

// A request under any type identifier other than the operation one is not dispatched: the client's
// own action identifier and a foreign one both give NotHandled, and the valid StageAll payload
// leaves the worktree alone.
TEST_F(DispatchOnRepository, OnlyOperationsAreTheClients) {
    EXPECT_EQ(perform(repository, R"({"SetWrapLines":{"on":true}})", "git_client.action"),
              ActionOutcome(NotHandled{}));
    EXPECT_EQ(perform(repository, R"("StageAll")", "someone.else"), ActionOutcome(NotHandled{}));
    EXPECT_EQ(porcelain(repo), initial_status);
}

// The expected text is taken from decode_operation itself, so the test follows the decoder's
// wording; the inputs cover a wrong payload shape, a missing payload, cut-off JSON and an unknown
// variant.
TEST_F(DispatchOnRepository, ADecodingFailureIsTheReadersText) {
    for (const std::string json :
         {R"({"StageFile":"s.txt"})", R"("StageFile")", "{", R"("Nope")"}) {
        const auto decoded = decode_operation(json);
        ASSERT_FALSE(decoded) << json;
        EXPECT_EQ(perform(repository, json), ActionOutcome(Failed{decoded.error().text()})) << json;
    }
}

// A request that must complete and the git command whose output shows its effect.
struct RunCase {
    const char* name;
    std::string json;
    std::vector<std::string> probe; // a git command whose output shows the effect
    std::string probe_output;
};

// Each case runs on a freshly built repository, so no case sees another's changes and every
// expected output starts from the same three files.
TEST(DispatchRuns, RepositoryOperationsRunThroughTheEntryPoints) {
    // Listing all untracked files keeps n.txt on its own line whatever else the run changes.
    const std::vector<std::string> status = {"status", "--porcelain", "--untracked-files=all"};
    // Only s.txt is staged at the start, so the commit case lists just s.txt; the branch name "
    // feature " arrives trimmed and the new branch is checked out.
    const std::vector<RunCase> cases = {
        {"stage an untracked file", R"({"StageFile":{"path":"n.txt"}})", status,
         "A  n.txt\nM  s.txt\n M u.txt\n"},
        {"stage a modified file", R"({"StageFile":{"path":"u.txt"}})", status,
         "M  s.txt\nM  u.txt\n?? n.txt\n"},
        {"unstage a file", R"({"UnstageFile":{"path":"s.txt"}})", status,
         " M s.txt\n M u.txt\n?? n.txt\n"},
        {"discard a file without confirmation", R"({"DiscardFile":{"path":"u.txt"}})", status,
         "M  s.txt\n?? n.txt\n"},
        {"stage all", R"("StageAll")", status, "A  n.txt\nM  s.txt\nM  u.txt\n"},
        {"unstage all", R"("UnstageAll")", status, " M s.txt\n M u.txt\n?? n.txt\n"},
        {"commit the staged file",
         R"({"Commit":{"message":"Ship it"}})",
         {"log", "-1", "--format=%s", "--name-only"},
         "Ship it\n\ns.txt\n"},
        {"commit keeps the message's lines",
         R"({"Commit":{"message":"Subject\n\nBody, second paragraph"}})",
         {"log", "-1", "--format=%B"},
         "Subject\n\nBody, second paragraph\n"},
        {"create a branch and check it out",
         R"({"CreateBranch":{"name":" feature "}})",
         {"branch", "--show-current"},
         "feature\n"},
        {"check out a branch",
         R"({"CheckoutBranch":{"name":"other"}})",
         {"branch", "--show-current"},
         "other\n"},
        {"delete a branch without confirmation",
         R"({"DeleteBranch":{"name":"other"}})",
         {"branch", "--list"},
         "* main\n"},
        {"save a stash",
         R"({"SaveStash":{"message":"parked"}})",
         {"stash", "list"},
         "stash@{0}: On main: parked\n"},
    };
    // The loop gives each case its own RepositoryWithChanges.
    for (const auto& c : cases) {
        RepositoryWithChanges fresh;
        EXPECT_EQ(fresh.perform(repository, c.json), ActionOutcome(Completed{})) << c.name;
        EXPECT_EQ(fresh.app->status_message(), std::nullopt) << c.name;
        EXPECT_EQ(fresh.repo.git(c.probe), c.probe_output) << c.name;
        // The snapshot's entry count must match git's line count: after discarding u.txt,
        // porcelain shows two lines while the snapshot from before the run would still hold three
        // entries.
        EXPECT_EQ(fresh.app->snapshot().staged.size() + fresh.app->snapshot().unstaged.size() +
                      fresh.app->snapshot().untracked.size(),
                  static_cast<size_t>(std::ranges::count(porcelain(fresh.repo), '\n')))
            << c.name << ": the snapshot was reloaded";
    }
}

// The name goes to git as given (trimmed), not through the branch box, which would quietly drop
// the characters git refuses and create a branch of another name.
TEST_F(DispatchOnRepository, ABranchNameReachesGitUnfiltered) {
    // Each name is one git refuses; passing it unfiltered makes the request fail rather than
    // create a branch under a changed name.
    for (const std::string json :
         {R"({"CreateBranch":{"name":"my feature"}})", R"({"CreateBranch":{"name":"\u0001"}})",
          R"({"CreateBranch":{"name":" tab\tbed "}})"}) {
        // Only the kind of outcome is checked, since the failure text comes from git.
        EXPECT_TRUE(std::holds_alternative<Failed>(perform(repository, json))) << json;
        // An entry point's failure is shown as well as returned, unlike the refusals of the
        // checks.
        EXPECT_TRUE(app->status_message()) << json;
        EXPECT_EQ(repo.git({"branch", "--list"}), "* main\n  other\n") << json;
        EXPECT_EQ(porcelain(repo), initial_status) << json;
    }
}

// An empty stash message is accepted and the stash is made; untracked n.txt stays out of it.
TEST_F(DispatchOnRepository, AStashSavedByARequestCanBeApplied) {
    ASSERT_EQ(perform(repository, R"({"SaveStash":{"message":""}})"), ActionOutcome(Completed{}));
    EXPECT_EQ(porcelain(repo), "?? n.txt\n");
    // The reloaded snapshot lists the new stash, which is why index 0 can be applied next.
    ASSERT_EQ(app->snapshot().stashes.size(), 1u);

    EXPECT_EQ(perform(repository, R"({"ApplyStash":{"index":0}})"), ActionOutcome(Completed{}));
    // After applying, s.txt's change is back only in the worktree, no longer staged, as the
    // expected status shows.
    EXPECT_EQ(porcelain(repo), " M s.txt\n M u.txt\n?? n.txt\n");
}

// The check that something is staged runs before the message check, so even an empty message gets
// the staged-changes failure.
TEST_F(DispatchOnRepository, WithNothingStagedTheStagedCheckWins) {
    // Unstages s.txt; the application is then reopened so its snapshot sees nothing staged.
    repo.git({"reset", "-q"});
    app = testing::open_app(repo);
    for (const std::string message : {"", "   ", "real message"})
        EXPECT_EQ(perform(repository, R"({"Commit":{"message":")" + message + R"("}})"),
                  ActionOutcome(Failed{"there are no staged changes to commit"}))
            << message;
}

// When an entry point fails, its text is both the request's failure and the status message.
TEST_F(DispatchOnRepository, AnEntryPointsFailureIsTheRequestsFailureAndShown) {
    EXPECT_EQ(perform(repository, R"({"CheckoutBranch":{"name":"nowhere"}})"),
              ActionOutcome(Failed{"no such branch nowhere"}));
    EXPECT_EQ(app->status_message(), "no such branch nowhere");

    EXPECT_EQ(perform(repository, R"({"DeleteBranch":{"name":"main"}})"),
              ActionOutcome(Failed{"cannot delete the checked-out branch main"}));
    // No stash exists at index 3; the failure text is the git command that failed.
    EXPECT_EQ(perform(repository, R"({"ApplyStash":{"index":3}})"),
              ActionOutcome(Failed{"git stash apply stash@{3}"}));
}

// A successful request clears a status message left by an earlier failure.
TEST_F(DispatchOnRepository, AnEarlierFailureIsNotReportedForALaterSuccess) {
    app->set_status_message("no such branch nowhere");

    EXPECT_EQ(perform(repository, R"({"StageFile":{"path":"u.txt"}})"), ActionOutcome(Completed{}));
    EXPECT_EQ(app->status_message(), std::nullopt);
    EXPECT_EQ(porcelain(repo), "M  s.txt\nM  u.txt\n?? n.txt\n");
}

// A refusal from the checks is not shown, so it does not replace the message already there.
TEST_F(DispatchOnRepository, ARefusedCheckLeavesAnEarlierMessageAlone) {
    app->set_status_message("no such branch nowhere");

    EXPECT_EQ(perform(repository, R"({"StageFile":{"path":"gone.txt"}})"),
              ActionOutcome(Failed{"file is no longer unstaged"}));
    EXPECT_EQ(app->status_message(), "no such branch nowhere");
}

// After stashing the tracked changes and removing n.txt there is nothing to stash; that failure is
// returned but leaves the earlier message in place.
TEST_F(DispatchOnRepository, AFailedStashReachesOnlyTheCaller) {
    repo.git({"stash", "-q"});
    repo.remove("n.txt");
    app = testing::open_app(repo);
    app->set_status_message("earlier");

    EXPECT_EQ(perform(repository, R"({"SaveStash":{"message":"nothing here"}})"),
              ActionOutcome(Failed{"git stash push"}));
    EXPECT_EQ(app->status_message(), "earlier");
}

// OpenChange switches to Changes, selects the entry by its index in the named area and resets the
// diff scroll; OpenCommit takes a full id from the history window.
TEST_F(DispatchOnRepository, NavigationShowsAndSelects) {
    app->switch_screen(Screen::History);
    // A non-zero scroll, so the reset to 0 is visible.
    app->scroll().diff = 120;
    ASSERT_EQ(app->snapshot().untracked.size(), 1u);

    EXPECT_EQ(perform(navigation, R"({"OpenChange":{"area":"untracked","path":"n.txt"}})"),
              ActionOutcome(Completed{}));
    EXPECT_EQ(app->screen(), Screen::Changes);
    EXPECT_EQ(app->selected_change(), (ChangeSelection{ChangeArea::Untracked, 0}));
    EXPECT_EQ(app->scroll().diff, 0);

    // Index 1 is the older commit; its full id is accepted where a seven-character prefix was
    // refused.
    const std::string first_id = app->snapshot().history.at(1).id;
    EXPECT_EQ(perform(navigation, R"({"OpenCommit":{"id":")" + first_id + R"("}})"),
              ActionOutcome(Completed{}));
    EXPECT_EQ(app->screen(), Screen::History);
    EXPECT_EQ(app->selected_commit(), 1u);

    // Type 3 is not one of the two named types, yet it is dispatched as navigation.
    EXPECT_EQ(perform(3, R"("ShowBranches")"), ActionOutcome(Completed{}))
        << "every type above 1 is navigation";
    EXPECT_EQ(app->screen(), Screen::Branches);
}

// Showing a screen drops any input focus and clears a confirmation that was armed.
TEST_F(DispatchOnRepository, ShowingAScreenDropsFocusAndTheArmedConfirmation) {
    app->focus_input(FocusedInput::CommitMessage);
    app->arm_delete_branch("other");

    EXPECT_EQ(perform(navigation, R"("ShowChanges")"), ActionOutcome(Completed{}));
    EXPECT_EQ(app->focused_input(), FocusedInput::None);
    EXPECT_EQ(app->pending_confirmation(), PendingConfirmation{});
}

// --- the demonstration repository ---

class DispatchOnDemonstration : public ::testing::Test {
  protected:
    // Builds the application from the in-memory demonstration sample, with no repository on disk
    // behind it.
    DispatchOnDemonstration() {
        LoadedRepository sample = demonstration();
        app = std::make_unique<GitClientApp>(Demonstration{}, std::move(sample.snapshot),
                                             std::move(sample.diffs));
    }

    // Encodes a request the way a caller would; if encoding fails the expectation records it and
    // an empty text is sent, so the test reports a failure instead of crashing.
    static std::string json_of(const GitClientOperation& operation) {
        auto encoded = encode_operation(operation);
        EXPECT_TRUE(encoded);
        return encoded ? encoded->json : "";
    }

    std::unique_ptr<GitClientApp> app;
};

// Operations that write to a repository are refused in the demonstration with their own texts, and
// the snapshot stays as it was.
TEST_F(DispatchOnDemonstration, OperationsThatNeedARepositoryAreRefused) {
    // These guards make sure the sample has an unstaged file, a stash and a non-HEAD branch, so
    // each case reaches its own refusal.
    ASSERT_FALSE(app->snapshot().unstaged.empty());
    ASSERT_FALSE(app->snapshot().stashes.empty());
    const std::string unstaged = app->snapshot().unstaged[0].path;
    const auto other_branch = std::ranges::find_if(
        app->snapshot().branches, [](const BranchEntry& branch) { return !branch.is_head; });
    ASSERT_NE(other_branch, app->snapshot().branches.end());

    const std::vector<std::pair<GitClientOperation, std::string>> cases = {
        {DiscardFile{unstaged}, "discard is unavailable in the demonstration repository"},
        {CreateBranch{"feature"}, "branch creation requires a real repository"},
        {SaveStash{"parked"}, "stashing requires a real repository"},
        {CheckoutBranch{other_branch->name}, "checkout requires a real repository"},
        {DeleteBranch{other_branch->name}, "delete requires a real repository"},
        {ApplyStash{0}, "apply stash requires a real repository"},
    };
    const RepoSnapshot before = app->snapshot();
    for (const auto& [operation, refusal] : cases) {
        EXPECT_EQ(app->perform_operation(repository, operation_type_id, json_of(operation)),
                  ActionOutcome(Failed{refusal}))
            << refusal;
        EXPECT_EQ(app->snapshot(), before) << refusal;
    }
}

// With no repository, staging or unstaging everything is refused without setting a status message.
TEST(DispatchWithoutRepository, StagingEverythingIsRefused) {
    GitClientApp app(NoRepository{}, RepoSnapshot{}, DiffTable{});
    EXPECT_EQ(app.perform_operation(repository, operation_type_id, R"("StageAll")"),
              ActionOutcome(Failed{"stage all requires an open repository"}));
    EXPECT_EQ(app.perform_operation(repository, operation_type_id, R"("UnstageAll")"),
              ActionOutcome(Failed{"unstage all requires an open repository"}));
    EXPECT_EQ(app.status_message(), std::nullopt);
}

// A remote request through the lifecycle call is refused in the demonstration, and no remote
// operation is left running.
TEST_F(DispatchOnDemonstration, RemoteOperationsNeedARepository) {
    EXPECT_EQ(app->perform_operation_lifecycle({1}, repository, operation_type_id,
                                               R"({"Fetch":{"remote":"origin"}})"),
              orvo_actions::LifecycleOutcome(Failed{"remote operation requires a repository"}));
    EXPECT_FALSE(app->remote_busy());
}

// In the demonstration, staging moves the entry into the in-memory staged list instead of calling
// git.
TEST_F(DispatchOnDemonstration, StagingWorksOnTheInMemoryLists) {
    const ChangeEntry entry = app->snapshot().unstaged.at(0);
    const size_t staged = app->snapshot().staged.size();

    EXPECT_EQ(app->perform_operation(repository, operation_type_id, json_of(StageFile{entry.path})),
              ActionOutcome(Completed{}));
    EXPECT_EQ(app->snapshot().staged.size(), staged + 1);
    EXPECT_TRUE(std::ranges::any_of(app->snapshot().staged,
                                    [&](const ChangeEntry& e) { return e.path == entry.path; }));
}

} // namespace
} // namespace git_client
