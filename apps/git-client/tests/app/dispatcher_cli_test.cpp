// The automation switches end to end: --perform on a real repository, its JSON lines and exit
// statuses, a pending request followed to its end, and the --catalogue tree.
#include "app/app_fixture.hpp"
#include "app/automation_cli.hpp"
#include "app/held_remote.hpp"
#include "ops/remote_fixture.hpp"
#include "orvo_ui/persistence/persisted_document.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace git_client {
namespace {

using nlohmann::json;
using testing::TestRepo;

// The lines a run printed, each parsed.
std::vector<json> lines_of(const std::string& output) {
    // Each printed line must be a whole JSON value; json::parse throws on any other line, which
    // fails the test.
    std::vector<json> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(json::parse(line));
    return lines;
}

json outcome_line(const char* outcome, const json& code, const json& message) {
    // A null code or message is written as nullptr, which nlohmann::json turns into JSON null.
    return {{"outcome", outcome}, {"code", code}, {"message", message}};
}

// A buffer that runs a callback whenever its stream is flushed. The perform command flushes
// after every line, so a test can act between two of its reports.
class FlushHook : public std::stringbuf {
  public:
    // The callback runs on every flush of a stream built on this buffer.
    explicit FlushHook(std::function<void()> on_flush) : on_flush_(std::move(on_flush)) {}

  protected:
    // std::ostream::flush reaches here through pubsync; returning 0 reports success, so the stream
    // does not set badbit.
    int sync() override {
        on_flush_();
        return 0;
    }

  private:
    std::function<void()> on_flush_;
};

// a.txt is committed and then changed, so the worktree starts with one unstaged modification.
class PerformCommand : public ::testing::Test {
  protected:
    PerformCommand() {
        repo.commit_file("a.txt", "one\n", "first");
        repo.write("a.txt", "two\n");
        app = testing::open_app(repo);
    }

    TestRepo repo = testing::repo_with_identity("cli");
    std::unique_ptr<GitClientApp> app;
};

// A completed request prints exactly one outcome line with null code and message, and git sees
// a.txt staged with nothing left unstaged.
TEST_F(PerformCommand, StagesAFileAsTheGitCommandLineSeesIt) {
    std::ostringstream out;

    EXPECT_EQ(run_perform(*app, {R"({"StageFile":{"path":"a.txt"}})"}, out),
              perform_completed_status);

    EXPECT_EQ(lines_of(out.str()), std::vector<json>{outcome_line("completed", nullptr, nullptr)});
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-only"}), "a.txt\n");
    EXPECT_EQ(repo.git({"diff", "--name-only"}), "");
}

// A set of arguments, the exit status expected and the single line printed.
struct ImmediateCase {
    std::vector<std::string> args;
    int status;
    json line;
};

// Options may come before or after the JSON text; operation failures carry a null code while
// argument errors carry orvo.invalid_arguments.
TEST_F(PerformCommand, AnswersAtOnceWhenNothingIsPending) {
    constexpr auto invalid = "orvo.invalid_arguments";
    const std::vector<ImmediateCase> cases = {
        {{R"("ShowHistory")"},
         perform_completed_status,
         outcome_line("completed", nullptr, nullptr)},
        {{R"("StageAll")", "--op-type", "2"},
         perform_failed_status,
         outcome_line("failed", nullptr, "operation kind does not match Git operation")},
        {{"--sync", R"({"Fetch":{"remote":"origin"}})"},
         perform_failed_status,
         outcome_line("failed", nullptr,
                      "remote operations require lifecycle-aware action dispatch")},
        {{R"({"Commit":{"message":"m"}})", "--sync"},
         perform_failed_status,
         outcome_line("failed", nullptr, "there are no staged changes to commit")},
        {{R"({"SetWrapLines":{"on":true}})", "--type", "git_client.action"},
         perform_not_handled_status,
         outcome_line("not_handled", nullptr, nullptr)},
        {{"--sync"},
         perform_failed_status,
         outcome_line("failed", invalid, "--perform needs the request's JSON text")},
        {{R"("StageAll")", "--op-type", "one"},
         perform_failed_status,
         outcome_line("failed", invalid, "--op-type needs an unsigned number")},
        {{R"("StageAll")", "--op-type"},
         perform_failed_status,
         outcome_line("failed", invalid, "--op-type needs an unsigned number")},
        {{R"("StageAll")", "--type"},
         perform_failed_status,
         outcome_line("failed", invalid, "--type needs a type identifier")},
        {{R"("StageAll")", R"("UnstageAll")"},
         perform_failed_status,
         outcome_line("failed", invalid, R"(unexpected argument "UnstageAll")")},
        {{R"("StageAll")", "--verbose"},
         perform_failed_status,
         outcome_line("failed", invalid, "unexpected argument --verbose")},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        EXPECT_EQ(run_perform(*app, c.args, out), c.status) << c.line;
        EXPECT_EQ(lines_of(out.str()), std::vector<json>{c.line});
    }
    // No case changed the worktree, including StageAll sent with the wrong operation type.
    EXPECT_EQ(testing::porcelain(repo), " M a.txt\n");
}

// install_texts makes the progress and busy texts equal the fixture's constants.
class PerformPending : public ::testing::Test, public testing::RemoteFixture {
  protected:
    PerformPending() { testing::install_texts(); }

    testing::HeldRemote held;
};

// The fetch goes through the held remote, which the hook releases at each flush, so the worker can
// finish only after the progress line has been written.
TEST_F(PerformPending, ReportsProgressThenTheOutcome) {
    local.git({"remote", "set-url", "origin", held.url()});
    auto app = testing::open_app(local);
    // The worker is held until the progress report has been written.
    FlushHook hook([this] { held.release(); });
    std::ostream out(&hook);

    // The held remote refuses the fetch, so the run ends with the failed status.
    EXPECT_EQ(run_perform(*app, {R"({"Fetch":{"remote":"origin"}})"}, out), perform_failed_status);

    const std::vector<json> expected = {
        {{"progress", {{"id", "git.remote"}, {"text", testing::running_text}}}},
        outcome_line("failed", "git.remote_failed",
                     std::string("git fetch origin: ") + testing::held_remote_refusal)};
    EXPECT_EQ(lines_of(hook.str()), expected);
    // run_perform returns only after the remote operation has ended.
    EXPECT_FALSE(app->remote_busy());
}

// A pull from the published remote moves the local HEAD to the published commit.
TEST_F(PerformPending, ASuccessfulPullCompletes) {
    const std::string published = publish("b.txt", "new\n");
    auto app = testing::open_app(local);
    std::ostringstream out;

    EXPECT_EQ(run_perform(*app, {R"({"Pull":{"remote":"origin"}})"}, out),
              perform_completed_status);

    const std::vector<json> lines = lines_of(out.str());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), outcome_line("completed", nullptr, nullptr));
    // A progress line may be missing when the worker finishes before the first report.
    EXPECT_LE(lines.size(), 2u) << "at most one progress report";
    EXPECT_EQ(testing::trimmed(local.git({"rev-parse", "HEAD"})), published);
}

// --- the catalogue ---

json catalogue_of(GitClientApp& app, orvo_ui::PersistedDocument& document) {
    // print_catalogue writes one JSON document to the stream and returns 0 on success.
    std::ostringstream out;
    EXPECT_EQ(print_catalogue(app, document, out), 0);
    return json::parse(out.str());
}

std::vector<std::string> field_of_each(const json& items, const char* field) {
    std::vector<std::string> values;
    // item.at throws when an item lacks the field, failing the test.
    for (const auto& item : items)
        values.push_back(item.at(field).get<std::string>());
    return values;
}

// The collections in the order the catalogue must list them.
const std::vector<std::string> collections = {"git_client.changes",  "git_client.history",
                                              "git_client.branches", "git_client.tags",
                                              "git_client.stashes",  "git_client.remotes"};

// The modified a.txt and untracked n.txt give two diff entries; the tag and the second branch fill
// their collections.
TEST_F(PerformCommand, TheCatalogueListsTheRepositorysResources) {
    repo.git({"tag", "v1"});
    repo.git({"branch", "other"});
    repo.write("n.txt", "new\n");
    app = testing::open_app(repo);
    orvo_ui::PersistedDocument document;

    const json root = catalogue_of(*app, document);

    EXPECT_EQ(root.at("kind"), "git_client.repo");
    EXPECT_EQ(root.at("title"), app->snapshot().name);
    EXPECT_EQ(field_of_each(root.at("children"), "id"), collections);
    for (const auto& child : root.at("children"))
        EXPECT_EQ(child.at("kind"), "git_client.collection");
    const json& changes = root.at("children").at(0).at("children");
    EXPECT_EQ(field_of_each(changes, "kind"),
              (std::vector<std::string>{"git_client.diff", "git_client.diff"}));
    EXPECT_EQ(
        field_of_each(changes.at(0).at("actions"), "name"),
        (std::vector<std::string>{"open", "stage", "discard", "stage-lines", "discard-lines"}));
    // The stage action carries the operation's JSON under the operation type identifier and
    // operation type 1; discard, the third action, is the destructive one.
    const json& stage = changes.at(0).at("actions").at(1);
    EXPECT_EQ(stage.at("payload"), (json{{"type", "git_client.operation"},
                                         {"json", R"({"StageFile":{"path":"a.txt"}})"}}));
    EXPECT_EQ(stage.at("operation_type"), 1);
    EXPECT_EQ(stage.at("destructive"), false);
    EXPECT_EQ(changes.at(0).at("actions").at(2).at("destructive"), true);
    EXPECT_EQ(field_of_each(root.at("children").at(1).at("children"), "kind"),
              std::vector<std::string>{"git_client.commit"});
    EXPECT_EQ(field_of_each(root.at("children").at(2).at("children"), "title"),
              (std::vector<std::string>{"main", "other"}));
    EXPECT_EQ(field_of_each(root.at("children").at(3).at("children"), "kind"),
              std::vector<std::string>{"git_client.tag"});

    // Root actions start with view actions, which carry no operation type; the tenth is commit,
    // with one parameter for the message.
    const json& first = root.at("actions").at(0);
    EXPECT_EQ(first.at("operation_type"), nullptr) << "view actions carry no operation type";
    EXPECT_EQ(first.at("payload").at("type"), "git_client.action");
    const json& commit = root.at("actions").at(9);
    EXPECT_EQ(commit.at("name"), "commit");
    EXPECT_EQ(commit.at("parameters"),
              json::array(
                  {{{"name", "value"}, {"label", "Commit message"}, {"placeholder", "summary"}}}));
}

// With the split layout saved, the first view action offers the switch back, so its label reads
// unified.
TEST_F(PerformCommand, TheCatalogueFollowsThePersistedViewSettings) {
    auto document =
        orvo_ui::PersistedDocument::from_json(R"({"settings":{"diff_layout":"split"}})");
    ASSERT_TRUE(document);

    const json root = catalogue_of(*app, *document);

    EXPECT_EQ(root.at("actions").at(0).at("label"), "Diff layout: unified");
}

// Saves the settings under this application's name first, since run_catalogue_command opens that
// document itself.
TEST_F(PerformCommand, TheCatalogueCommandReadsTheApplicationsDocument) {
    constexpr auto application = "dispatch.catalogue-test";
    auto document = orvo_ui::open_persisted_document(application);
    ASSERT_TRUE(document) << document.error().message;
    write_settings(*document, ViewSettings{.diff_layout = DiffLayout::Split});
    ASSERT_TRUE(document->save());
    std::ostringstream out;
    // The command prints to std::cout; its buffer is swapped for a string buffer and put back
    // before any expectation runs.
    std::streambuf* const standard_output = std::cout.rdbuf(out.rdbuf());

    const int status = run_catalogue_command(*app, application);

    std::cout.rdbuf(standard_output);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(json::parse(out.str()).at("actions").at(0).at("label"), "Diff layout: unified");
}

// Without a repository the root is titled "Repository" and every collection is listed but empty.
TEST(CatalogueCommand, WithoutARepositoryTheCollectionsAreEmpty) {
    GitClientApp app(NoRepository{}, RepoSnapshot{}, {});
    app.path_input().set_text("/nowhere");
    orvo_ui::PersistedDocument document;

    const json root = catalogue_of(app, document);

    EXPECT_EQ(root.at("kind"), "git_client.repo");
    EXPECT_EQ(root.at("title"), "Repository");
    EXPECT_EQ(field_of_each(root.at("children"), "id"), collections);
    for (const auto& child : root.at("children"))
        EXPECT_TRUE(child.at("children").empty()) << child.at("id");
}

} // namespace
} // namespace git_client
