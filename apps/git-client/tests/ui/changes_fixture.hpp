// The Changes screen drawn headless: the diff area and the changes pane painted into fixed
// rectangles the way the frame paints them (diff first, pane after), on the demonstration
// repository, on built diffs or on real repositories; and the texts a frame shows.
#pragma once

#include "app/app_fixture.hpp"
#include "app/git_client_app.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/persistence/persisted_document.hpp"
#include "orvo_ui/window/headless.hpp"
#include "repo/demonstration.hpp"
#include "repo/diff_parser.hpp"
#include "settings/view_settings.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/panes.hpp"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>

namespace git_client::testing {

class ChangesTest : public ::testing::Test {
  protected:
    static constexpr orvo_ui::Rect pane{0, 60, 320, 740};
    static constexpr orvo_ui::Rect diff_area{320, 60, 960, 740};

    static void SetUpTestSuite() { setenv("QT_QPA_PLATFORM", "offscreen", 1); }

    static std::unique_ptr<GitClientApp> demonstration_app() {
        LoadedRepository sample = demonstration();
        return std::make_unique<GitClientApp>(Demonstration{}, std::move(sample.snapshot),
                                              std::move(sample.diffs));
    }

    // An application showing one unstaged change whose diff is `diff_text`.
    static std::unique_ptr<GitClientApp> app_with_diff(std::string_view path,
                                                       std::string_view diff_text) {
        RepoSnapshot snapshot;
        snapshot.name = "sample";
        snapshot.head = "main";
        FileDiff diff = file_diff(path, diff_text);
        snapshot.unstaged.push_back({std::string(path), std::nullopt, added_count(diff),
                                     deleted_count(diff), ChangeArea::Unstaged,
                                     ChangeKind::Modified});
        DiffTable diffs;
        diffs.emplace(DiffKey{std::string(path), false}, std::move(diff));
        return std::make_unique<GitClientApp>(Demonstration{}, std::move(snapshot),
                                              std::move(diffs));
    }

    // An application with `count` unstaged modified files and no diffs: a list longer than the
    // pane, as real working trees have.
    static std::unique_ptr<GitClientApp> app_with_many_changes(size_t count) {
        RepoSnapshot snapshot;
        snapshot.name = "many";
        snapshot.head = "main";
        for (size_t i = 0; i < count; ++i)
            snapshot.unstaged.push_back({"src/file_" + std::to_string(i) + ".cpp", std::nullopt, 1,
                                         1, ChangeArea::Unstaged, ChangeKind::Modified});
        return std::make_unique<GitClientApp>(Demonstration{}, std::move(snapshot), DiffTable{});
    }

    // One frame of the Changes screen's content, in the frame's order.
    orvo_ui::Scene draw(GitClientApp& app, bool with_pane = true) {
        orvo_ui::Scene scene;
        const ui::PaintContext paint{scene, ui_.text(), theme_};
        ui::draw_diff_area(app, paint, diff_area);
        if (with_pane)
            ui::draw_changes_pane(app, paint, pane);
        return scene;
    }

    // One whole window frame through the application's own drawing.
    orvo_ui::Scene render_window(GitClientApp& app, orvo_ui::Size size = {1280, 800}) {
        orvo_ui::FrameHarness harness(ui_, app, size, orvo_ui::ThemeName::Light);
        return harness.render_scene();
    }

    // A primary press as the window delivers it.
    static bool press_window(GitClientApp& app, orvo_ui::Point at) {
        orvo_ui::PointerEvent event;
        event.kind = orvo_ui::PointerEvent::Kind::Press;
        event.position = at;
        event.button = orvo_ui::PointerButton::Primary;
        return app.handle_event(event);
    }

    // The view settings as the persisted document would bring them.
    void apply_settings(GitClientApp& app, const ViewSettings& settings) {
        write_settings(ui_.document(), settings);
        app.update(ui_.document());
        ASSERT_EQ(app.settings(), settings);
    }

    static ui::ChangesMemory& memory(GitClientApp& app) { return app.frame().changes; }

    static bool shows(const orvo_ui::Scene& scene, std::string_view text) {
        const auto texts = scene.texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    static const ui::HunkButton* hunk_button(GitClientApp& app, size_t hunk,
                                             ui::HunkButtonKind kind) {
        for (const ui::HunkButton& button : memory(app).hunk_buttons)
            if (button.hunk == hunk && button.kind == kind)
                return &button;
        return nullptr;
    }

    orvo_ui::TextRenderer& text() { return ui_.text(); }
    const orvo_ui::Theme& theme() const { return theme_; }

  private:
    orvo_ui::UiState ui_;
    orvo_ui::Theme theme_ = orvo_ui::Theme::light();
};

} // namespace git_client::testing
