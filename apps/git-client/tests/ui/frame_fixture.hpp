// Frames of a real application object drawn headless, and the input events a user would send.
#pragma once

#include "app/git_client_app.hpp"
#include "orvo_ui/base/input_event.hpp"
#include "orvo_ui/window/headless.hpp"
#include "repo/demonstration.hpp"
#include "ui/frame/frame_memory.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace git_client::testing {

// Each test owns its application object and sends it the events below; presses and tab lookups use
// the rectangles the last render stored in the app's frame memory.
class FrameTest : public ::testing::Test {
  protected:
    // Set once for the whole suite, overwriting any existing value, so Qt starts without a
    // display.
    static void SetUpTestSuite() { setenv("QT_QPA_PLATFORM", "offscreen", 1); }

    // The demonstration repository, as GIT_CLIENT_SAMPLE starts it.
    static std::unique_ptr<GitClientApp> demonstration_app() {
        // The sample's snapshot and diffs are moved into the app, which opens in Demonstration
        // mode.
        LoadedRepository sample = demonstration();
        return std::make_unique<GitClientApp>(Demonstration{}, std::move(sample.snapshot),
                                              std::move(sample.diffs));
    }

    // An app in NoRepository mode, with empty repository data and the path input prefilled.
    static std::unique_ptr<GitClientApp> empty_app(std::string_view path_text = "") {
        auto app = std::make_unique<GitClientApp>(NoRepository{}, RepoSnapshot{}, DiffTable{});
        app->path_input().set_text(path_text);
        return app;
    }

    // A new harness is made for each frame, but all of them share ui_, so state kept in it carries
    // from frame to frame; every frame uses the light theme.
    orvo_ui::Scene render(GitClientApp& app, orvo_ui::Size size = {1280, 800}) {
        orvo_ui::FrameHarness harness(ui_, app, size, orvo_ui::ThemeName::Light);
        return harness.render_scene();
    }

    // A primary-button press at one point; the return value says whether the app consumed it.
    static bool press(GitClientApp& app, orvo_ui::Point at) {
        orvo_ui::PointerEvent event;
        event.kind = orvo_ui::PointerEvent::Kind::Press;
        event.position = at;
        event.button = orvo_ui::PointerButton::Primary;
        return app.handle_event(event);
    }

    // A key press with its character; text is attached only for a Character key whose modifiers
    // don't report command(), so a chord reaches the app as a shortcut rather than typing.
    static bool key(GitClientApp& app, orvo_ui::Key name, char32_t character = 0,
                    orvo_ui::Modifiers modifiers = {}) {
        orvo_ui::KeyEvent event;
        event.key = name;
        event.character = character;
        event.modifiers = modifiers;
        if (name == orvo_ui::Key::Character && !modifiers.command())
            event.text = std::string(1, static_cast<char>(character));
        return app.handle_event(event);
    }

    // Text arrives as its own event, apart from key presses, as typed input does.
    static bool type(GitClientApp& app, std::string text) {
        return app.handle_event(orvo_ui::TextEvent{std::move(text)});
    }

    // Searches the tab hits recorded by the last render and returns an empty rectangle when the
    // tab was not drawn.
    static orvo_ui::Rect tab_rect(const GitClientApp& app, Screen screen) {
        for (const TabHit& tab : app.frame().tabs)
            if (tab.screen == screen)
                return tab.rect;
        return {};
    }

  private:
    // Shared by every render this fixture makes, for the lifetime of one test.
    orvo_ui::UiState ui_;
};

} // namespace git_client::testing
