/*
 * Tests how the client decides its starting state from process-wide inputs: the GIT_CLIENT_
 * environment variables, the current directory and the --scene switch. Places builds one
 * repository with a modified file, plus two folders outside any repository. expect_start checks
 * the repository mode and one piece of visible state for each kind of start. Two parameterised
 * suites run create_application over tables of variable values. The scene tests go through the
 * launch description's scene callback and read back what each scene prepared. The
 * LaunchEnvironment fixture clears the variables and restores the directory around every test, so
 * no case leaks into the next.
 */
#include "launch/app_factory.hpp"
#include "launch/launch_description.hpp"
#include "launch_fixture.hpp"
#include "support/sandbox.hpp"
#include "support/test_repo.hpp"

namespace git_client::testing {
namespace {

using orvo_ui::nav_split::FlapOpen;

enum class RepoVariable { Unset, Root, Subdirectory, Outside };
enum class Start { Demonstration, Repository, Empty };

// One repository with a subdirectory, and one folder outside any repository, for all cases.
class Places {
  public:
    // Committing and then rewriting docs/guide.md leaves exactly one unstaged change, which
    // expect_start counts for a repository start.
    Places() : repo_("launched") {
        repo_.commit_file("docs/guide.md", "# Guide\n", "Docs");
        repo_.write("docs/guide.md", "# Guide\n\nMore.\n");
    }

    [[nodiscard]] std::optional<std::string> value(RepoVariable variable) const {
        switch (variable) {
        case RepoVariable::Unset:
            return std::nullopt;
        case RepoVariable::Root:
            return repo_.path().string();
        case RepoVariable::Subdirectory:
            return (repo_.path() / "docs").string();
        case RepoVariable::Outside:
            return outside_.string();
        }
        // Only reached for a value outside the four enumerators, which the switch does not handle.
        return std::nullopt;
    }
    [[nodiscard]] std::string root() const { return repo_.path().string(); }
    [[nodiscard]] const std::filesystem::path& cwd() const { return cwd_; }

  private:
    TestRepo repo_;
    std::filesystem::path outside_ = make_temp_dir("outside");
    // The current directory of the cases: not inside a repository either.
    std::filesystem::path cwd_ = make_temp_dir("cwd");
};

// Each case checks the mode plus one observable: a demonstration has history, the opened
// repository shows its one unstaged file, and the empty start has no status message.
void expect_start(const GitClientApp& app, Start start, const Places& places) {
    switch (start) {
    case Start::Demonstration:
        EXPECT_EQ(app.repository_mode(), RepositoryMode{Demonstration{}});
        EXPECT_FALSE(app.snapshot().history.empty());
        return;
    case Start::Repository:
        EXPECT_EQ(app.repository_mode(), RepositoryMode{OpenRepository{places.root()}});
        EXPECT_EQ(app.snapshot().unstaged.size(), 1u);
        return;
    case Start::Empty:
        EXPECT_EQ(app.repository_mode(), RepositoryMode{NoRepository{}});
        EXPECT_FALSE(app.status_message());
        return;
    }
}

// sample is the value given to GIT_CLIENT_SAMPLE (nullopt unsets it), and repo picks which Places
// path goes into GIT_CLIENT_REPO.
struct FactoryCase {
    const char* name;
    std::optional<std::string> sample;
    RepoVariable repo;
    Start start;
};

class Factory : public LaunchEnvironment, public ::testing::WithParamInterface<FactoryCase> {};

TEST_P(Factory, ChoosesDemonstrationRepositoryOrEmptyState) {
    const FactoryCase& c = GetParam();
    const Places places;
    // The directory must be changed before create_application, because an empty start fills the
    // path input from the current directory; TearDown restores the original directory.
    std::filesystem::current_path(places.cwd());
    set("GIT_CLIENT_SAMPLE", c.sample);
    set("GIT_CLIENT_REPO", places.value(c.repo));

    const auto app = create_application();
    expect_start(*app, c.start, places);
    if (c.start == Start::Empty) {
        EXPECT_EQ(app->path_input().text(), places.cwd().string())
            << "the current directory, not the variable";
    }
}

// SAMPLE set to "1" or "yes" gives the demonstration even with a valid REPO, while "0" or an empty
// value falls through to REPO. A REPO naming docs/ opens the working tree root, not the
// subdirectory. A path outside any repository, or no REPO at all, gives the empty state with the
// path input showing the current directory.
INSTANTIATE_TEST_SUITE_P(
    Environment, Factory,
    ::testing::Values(FactoryCase{"SampleOne", "1", RepoVariable::Root, Start::Demonstration},
                      FactoryCase{"SampleYes", "yes", RepoVariable::Unset, Start::Demonstration},
                      FactoryCase{"SampleZero", "0", RepoVariable::Root, Start::Repository},
                      FactoryCase{"SampleEmpty", "", RepoVariable::Root, Start::Repository},
                      FactoryCase{"SubdirectoryGivesTheWorkingTreeRoot",
                                  {},
                                  RepoVariable::Subdirectory,
                                  Start::Repository},
                      FactoryCase{"OutsideAnyRepository", {}, RepoVariable::Outside, Start::Empty},
                      FactoryCase{
                          "UnsetUsesTheCurrentDirectory", {}, RepoVariable::Unset, Start::Empty}),
    [](const auto& info) { return std::string(info.param.name); });

// variable names one GIT_CLIENT_ variable and value is what it is set to; screen, layout and flap
// are the results the test expects.
struct ConstructionCase {
    const char* name;
    const char* variable;
    std::string value;
    Screen screen;
    DiffLayout layout;
    FlapOpen flap;
};

class Construction : public LaunchEnvironment,
                     public ::testing::WithParamInterface<ConstructionCase> {};

// GIT_CLIENT_SAMPLE is set so every case starts on the demonstration and needs no repository.
TEST_P(Construction, ReadsScreenLayoutAndFlapFromTheEnvironment) {
    const ConstructionCase& c = GetParam();
    set("GIT_CLIENT_SAMPLE", "1");
    set(c.variable, c.value);
    const auto app = create_application();
    EXPECT_EQ(app->screen(), c.screen);
    EXPECT_EQ(app->settings().diff_layout, c.layout);
    // The settings override is expected to be on exactly when the split layout was asked for, here
    // only through GIT_CLIENT_SPLIT.
    EXPECT_EQ(app->settings_sync().settings_override, c.layout == DiffLayout::Split);
    EXPECT_EQ(app->flap().open, c.flap);
}

// SCREEN "panels" gives Branches while "branches" falls back to Changes. SPLIT turns on the split
// layout for any UTF-8 value, even "0" or empty. FLAP_OPEN "0" and empty stay Automatic while "no"
// gives Open. A value that is not valid UTF-8 counts as unset, leaving the defaults.
INSTANTIATE_TEST_SUITE_P(
    Variables, Construction,
    ::testing::Values(ConstructionCase{"ScreenHistory", "GIT_CLIENT_SCREEN", "history",
                                       Screen::History, DiffLayout::Unified, FlapOpen::Automatic},
                      ConstructionCase{"ScreenPanels", "GIT_CLIENT_SCREEN", "panels",
                                       Screen::Branches, DiffLayout::Unified, FlapOpen::Automatic},
                      ConstructionCase{"ScreenBranchesIsNotAScreenName", "GIT_CLIENT_SCREEN",
                                       "branches", Screen::Changes, DiffLayout::Unified,
                                       FlapOpen::Automatic},
                      ConstructionCase{"SplitZeroStillSplits", "GIT_CLIENT_SPLIT", "0",
                                       Screen::Changes, DiffLayout::Split, FlapOpen::Automatic},
                      ConstructionCase{"SplitEmpty", "GIT_CLIENT_SPLIT", "", Screen::Changes,
                                       DiffLayout::Split, FlapOpen::Automatic},
                      ConstructionCase{"FlapZero", "GIT_CLIENT_FLAP_OPEN", "0", Screen::Changes,
                                       DiffLayout::Unified, FlapOpen::Automatic},
                      ConstructionCase{"FlapEmpty", "GIT_CLIENT_FLAP_OPEN", "", Screen::Changes,
                                       DiffLayout::Unified, FlapOpen::Automatic},
                      ConstructionCase{"FlapNoOpensIt", "GIT_CLIENT_FLAP_OPEN", "no",
                                       Screen::Changes, DiffLayout::Unified, FlapOpen::Open},
                      // values that are not UTF-8 count as unset
                      ConstructionCase{"SplitNotUtf8", "GIT_CLIENT_SPLIT", "\xff", Screen::Changes,
                                       DiffLayout::Unified, FlapOpen::Automatic},
                      ConstructionCase{"FlapNotUtf8", "GIT_CLIENT_FLAP_OPEN", "\xff",
                                       Screen::Changes, DiffLayout::Unified, FlapOpen::Automatic}),
    [](const auto& info) { return std::string(info.param.name); });

// The scene callback of the launch description, with --scene NAME on the command line.
std::unique_ptr<orvo_ui::Application> scene_application(const std::string& scene) {
    const orvo_ui::LaunchDescription description = launch_description();
    const std::vector<std::string> words = {"--scene", scene};
    const auto arguments =
        orvo_ui::LaunchArguments::parse(words, description.extra_switches, description.scene_names);
    // The scene name goes into the failure message so a rejected name is easy to spot.
    EXPECT_TRUE(arguments) << scene;
    return description.create_application_for_scene(*arguments);
}

GitClientApp& as_client(const std::unique_ptr<orvo_ui::Application>& application) {
    // A reference dynamic_cast throws std::bad_cast if the application is some other type, which
    // makes the test fail at that point.
    return dynamic_cast<GitClientApp&>(*application);
}

using Scenes = LaunchEnvironment;

// SAMPLE "0" would normally disable the demonstration, but launching a scene sets it to "1" in the
// process environment, as the get below shows, and leaves FLAP_OPEN unset for this scene.
TEST_F(Scenes, WithoutARepositoryVariableShowTheDemonstrationWhateverSampleSays) {
    set("GIT_CLIENT_SAMPLE", "0");
    const auto application = scene_application("changes");
    EXPECT_TRUE(as_client(application).in_mode<Demonstration>());
    EXPECT_EQ(get("GIT_CLIENT_SAMPLE"), "1") << "the variable stays set for the process";
    EXPECT_FALSE(get("GIT_CLIENT_FLAP_OPEN")) << "only a narrow shot opens the flap";
}

// Unlike an empty start from the factory, the "empty" scene ignores a valid REPO and leaves the
// path input blank instead of showing the current directory.
TEST_F(Scenes, EmptyIgnoresAValidRepository) {
    const Places places;
    set("GIT_CLIENT_REPO", places.root());
    const auto application = scene_application("empty");
    const GitClientApp& app = as_client(application);
    expect_start(app, Start::Empty, places);
    EXPECT_EQ(app.path_input().text(), "");
}

// Each scene starts on the demonstration and prepares one piece of state: split layout with the
// override on, a filled commit message, an armed discard button, or the Branches screen.
TEST_F(Scenes, PrepareTheApplicationOnTheDemonstration) {
    const auto split = scene_application("split");
    EXPECT_EQ(as_client(split).settings().diff_layout, DiffLayout::Split);
    EXPECT_TRUE(as_client(split).settings_sync().settings_override);

    const auto commit = scene_application("commit");
    EXPECT_EQ(as_client(commit).commit_input().text(), "Flush the blur pass before presenting");

    const auto discard = scene_application("discard");
    EXPECT_TRUE(as_client(discard).discard_file_armed());

    const auto branches = scene_application("branches");
    EXPECT_EQ(as_client(branches).screen(), Screen::Branches);
}

TEST_F(Scenes, HistoryShowsItsListFullyInTheFirstWideFrame) {
    const auto application = scene_application("history");
    GitClientApp& app = as_client(application);
    EXPECT_EQ(app.screen(), Screen::History);
    // Laying out at the default 1280 × 800 is the first wide frame, and a reveal of 1 means the
    // flap is fully open on that frame rather than still animating.
    app.layout({0, 0, 1280, 800});
    EXPECT_DOUBLE_EQ(app.flap().reveal(), 1);
}

} // namespace
} // namespace git_client::testing
