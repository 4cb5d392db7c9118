// Frames of the Branches & Remotes screen drawn into a scene, for the screen's tests.
#pragma once

#include "app/git_client_app.hpp"
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/panes.hpp"
#include "ui/references/refs_memory.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace git_client::ui {

class RefsScreenFixture : public ::testing::Test {
  protected:
    // The screen as the frame draws it below a 64-pixel header.
    orvo_ui::Scene draw(GitClientApp& app, double width = 1280, double height = 800) {
        orvo_ui::Scene scene;
        draw_refs_screen(app, {scene, text, theme}, {0, 64, width, height - 64});
        return scene;
    }

    // The entry in view, which a press can reach.
    static const RefsHit* find_hit(const GitClientApp& app, RefsHitKind kind,
                                   const std::string& branch = {},
                                   std::optional<uint64_t> number = std::nullopt) {
        const auto& hits = app.frame().refs.hits;
        const auto hit = std::ranges::find_if(hits, [&](const RefsHit& h) {
            return h.in_view && h.kind == kind && h.branch == branch &&
                   (!number || h.number == *number);
        });
        return hit == hits.end() ? nullptr : &*hit;
    }

    // Draws a frame, then presses the centre of the entry.
    void press(GitClientApp& app, RefsHitKind kind, const std::string& branch = {},
               std::optional<uint64_t> number = std::nullopt) {
        (void)draw(app);
        const RefsHit* hit = find_hit(app, kind, branch, number);
        ASSERT_NE(hit, nullptr) << "no entry for '" << branch << "'";
        EXPECT_TRUE(refs_click(app, hit->rect.centre()));
    }

    orvo_ui::TextRenderer text;
    const orvo_ui::Theme theme = orvo_ui::Theme::light();
};

} // namespace git_client::ui
