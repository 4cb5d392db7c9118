/*
 * Drives run_or_exit through a launch helper that builds a real argv, using a description whose
 * callbacks count their calls into a Calls record. The tests pin the exit code of each path: 0
 * after a screenshot or a finished hook, 1 when the hook fails or no display is found, and 2 for a
 * bad command line. They also check the stdout or stderr line printed with the program name as
 * prefix. Finally they check which callbacks ran: a screenshot renders headlessly through
 * create_application_for_scene after one window setup, and a finishing or failing hook ends the
 * launch before any application is created.
 */
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "orvo_ui/window/launcher.hpp"
#include "support/sandbox.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Minimal application that remembers the bounds from layout and fills them with the theme's
// surface colour, so a screenshot has something to render; it ignores updates and input.
class Blank : public orvo_ui::Application {
  public:
    void update(orvo_ui::PersistedDocument&) override {}
    void layout(const orvo_ui::Rect& bounds) override { bounds_ = bounds; }
    void draw(orvo_ui::Scene& scene, orvo_ui::TextRenderer&, const orvo_ui::Theme& theme) override {
        scene.fill_rect(bounds_, theme.surface);
    }
    bool handle_event(const orvo_ui::InputEvent&) override { return false; }

  private:
    orvo_ui::Rect bounds_;
};

// Records which callbacks the launcher used.
struct Calls {
    int created = 0;
    std::optional<std::string> created_for_scene;
    int window_setups = 0;
    int hooks = 0;
};

// --finish and --fail steer the switch hook, and the scene names one and two limit --scene. Every
// callback captures calls by reference, so the Calls record must outlive any launch that uses this
// description.
orvo_ui::LaunchDescription description(Calls& calls) {
    orvo_ui::LaunchDescription d;
    d.application_id = "org.example.test";
    d.extra_switches = {"--finish", "--fail"};
    d.scene_names = {"one", "two"};
    d.create_application = [&calls] {
        ++calls.created;
        return std::make_unique<Blank>();
    };
    // Records the scene, or (none) when the arguments carry none, so a test can tell this factory
    // ran instead of create_application.
    d.create_application_for_scene = [&calls](const orvo_ui::LaunchArguments& arguments) {
        calls.created_for_scene = arguments.scene().value_or("(none)");
        return std::make_unique<Blank>();
    };
    d.set_up_window = [&calls](orvo_ui::WindowSetup& setup) {
        ++calls.window_setups;
        setup.title = "Test";
    };
    // --fail wins over --finish; with neither, the launch goes on to the window or the screenshot.
    d.handle_launch_switches = [&calls](const orvo_ui::LaunchArguments& arguments)
        -> std::expected<orvo_ui::LaunchSwitchOutcome, orvo_ui::LaunchFailure> {
        ++calls.hooks;
        if (arguments.value_of("--fail"))
            return std::unexpected(orvo_ui::LaunchFailure{"could not stage changes: no"});
        return arguments.value_of("--finish") ? orvo_ui::LaunchSwitchOutcome::Finished
                                              : orvo_ui::LaunchSwitchOutcome::Continue;
    };
    return d;
}

// Prepends the program name as argv[0]. argv points into words, which lives until run_or_exit
// returns, and ends with a null pointer as main's argv does.
int launch(const orvo_ui::LaunchDescription& d, std::vector<std::string> words) {
    words.insert(words.begin(), "git-client");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return orvo_ui::run_or_exit(d, static_cast<int>(words.size()), argv.data());
}

TEST(Launcher, ScreenshotRendersTheSceneHeadlessAndEnds) {
    const auto path = git_client::testing::make_temp_dir("launcher") / "shot.png";
    Calls calls;
    testing::internal::CaptureStdout();
    EXPECT_EQ(launch(description(calls), {"--screenshot", path.string(), "--size", "200x100",
                                          "--scene", "two", "--theme", "dark"}),
              0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "git-client: wrote screenshot to " + path.string() + "\n");
    EXPECT_TRUE(std::filesystem::exists(path));
    // The screenshot path runs the hook once and then the scene factory, never the plain
    // create_application.
    EXPECT_EQ(calls.hooks, 1);
    EXPECT_EQ(calls.created_for_scene, "two");
    EXPECT_EQ(calls.created, 0);
    EXPECT_EQ(calls.window_setups, 1);
}

TEST(Launcher, TheSwitchHookCanFinishOrFailTheLaunch) {
    Calls calls;
    // x is the value taken by --finish.
    EXPECT_EQ(launch(description(calls), {"--finish", "x"}), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(launch(description(calls), {"--fail", "x"}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "git-client: could not stage changes: no\n");
    // The hook count covers both launches, and neither created an application.
    EXPECT_EQ(calls.hooks, 2);
    EXPECT_EQ(calls.created, 0);
    EXPECT_EQ(calls.created_for_scene, std::nullopt);
}

TEST(Launcher, ABadCommandLineEndsBeforeAnything) {
    Calls calls;
    testing::internal::CaptureStderr();
    // The unknown scene is refused while parsing, so the exit code is 2 and the hook never runs.
    EXPECT_EQ(launch(description(calls), {"--scene", "three"}), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("unknown scene \"three\""),
              std::string::npos);
    EXPECT_EQ(calls.hooks, 0);
}

// Restores an environment variable when the test ends.
class SavedVariable {
  public:
    // Saves the current value, if any, then unsets the variable so the test runs as if it were
    // never set.
    explicit SavedVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name))
            value_ = value;
        unsetenv(name);
    }
    // Only a variable that had a value is restored.
    ~SavedVariable() {
        if (value_)
            setenv(name_, value_->c_str(), 1);
    }

  private:
    const char* name_;
    std::optional<std::string> value_;
};

TEST(Launcher, WithoutADisplayTheWindowLaunchPointsToScreenshots) {
    // Clears the variables that could name an X11 or Wayland display or a Qt platform, so the
    // window launch finds none.
    const SavedVariable display("DISPLAY");
    const SavedVariable wayland("WAYLAND_DISPLAY");
    const SavedVariable platform("QT_QPA_PLATFORM");
    Calls calls;
    testing::internal::CaptureStderr();
    EXPECT_EQ(launch(description(calls), {}), 1);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("no display"), std::string::npos) << message;
    EXPECT_NE(message.find("--screenshot PATH"), std::string::npos) << message;
    EXPECT_EQ(calls.created, 0);
}

} // namespace
