/*
 * Checks the launch description that git_client hands to orvo_ui: its application id, extra
 * switches, scene names, default window size and callbacks, what its window set-up puts on a
 * WindowSetup, and how its switch handler treats a command line without its own switches.
 */
#include "launch/launch_description.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

TEST(LaunchDescription, NamesTheClientItsSwitchesAndScenes) {
    const orvo_ui::LaunchDescription description = launch_description();
    EXPECT_EQ(description.application_id.size(), 18u);
    EXPECT_TRUE(description.application_id.starts_with("org.orvo."));
    EXPECT_EQ(description.extra_switches,
              (std::vector<std::string>{"--stage-commit", "--shots-narrow"}));
    EXPECT_EQ(description.scene_names,
              (std::vector<std::string>{"changes", "split", "history", "branches", "commit",
                                        "discard", "empty", "focus", "focus-history",
                                        "history-diff", "lines", "amend"}));
    // default_window_size is a callable, so this ASSERT stops the test before an empty one would
    // be called on the next line.
    ASSERT_TRUE(description.default_window_size);
    EXPECT_EQ(description.default_window_size(), (orvo_ui::Size{1280, 800}));
    // The test only checks that these four callbacks are set; the scene and switch callbacks are
    // exercised in the other tests.
    EXPECT_TRUE(description.create_application && description.create_application_for_scene &&
                description.handle_launch_switches && description.open_document);
}

TEST(LaunchDescription, WindowSetUpTitlesTheWindowAndAcceptsTheViewActions) {
    orvo_ui::WindowSetup setup;
    launch_description().set_up_window(setup);
    EXPECT_EQ(setup.title, "Git Client");
    EXPECT_TRUE(setup.actions.knows("git_client.action"));
}

TEST(LaunchDescription, WithoutItsOwnSwitchesTheLaunchGoesOn) {
    const orvo_ui::LaunchDescription description = launch_description();
    // The list holds only "--theme" and its value, neither of which is among extra_switches, so
    // handle_launch_switches has nothing of its own to act on.
    const std::vector<std::string> words = {"--theme", "dark"};
    const auto arguments =
        orvo_ui::LaunchArguments::parse(words, description.extra_switches, description.scene_names);
    ASSERT_TRUE(arguments);
    EXPECT_EQ(description.handle_launch_switches(*arguments),
              orvo_ui::LaunchSwitchOutcome::Continue);
}

} // namespace
} // namespace git_client
