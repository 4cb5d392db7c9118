#include "app/git_client_app.hpp"
#include "launch/launch_description.hpp"
#include "settings/view_settings.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

// The window's registry as the launch sets it up.
orvo_ui::ActionRegistry launched_registry() {
    orvo_ui::WindowSetup setup;
    launch_description().set_up_window(setup);
    return std::move(setup.actions);
}

// The layout switch must stick: the action it raises reaches the document, so the next update,
// which follows the document, keeps the new layout instead of reading the old one back.
TEST(SettingActions, ARaisedLayoutChangeSurvivesTheNextUpdate) {
    const orvo_ui::ActionRegistry registry = launched_registry();
    ASSERT_TRUE(registry.knows("git_client.action"));
    orvo_ui::PersistedDocument document;
    GitClientApp app(Demonstration{}, RepoSnapshot{}, DiffTable{});
    app.update(document);
    ASSERT_EQ(app.settings().diff_layout, DiffLayout::Unified);

    app.toggle_diff_layout();
    orvo_ui::deliver_outgoing_actions(app, registry, document);
    app.update(document);
    EXPECT_EQ(app.settings().diff_layout, DiffLayout::Split);
    EXPECT_EQ(peek_settings(document).diff_layout, DiffLayout::Split);
}

// A failed dispatch names the action by its label and provider and changes nothing.
TEST(SettingActions, AnUndecodablePayloadIsReportedByItsLabelAndLeavesTheDocumentAlone) {
    const orvo_ui::ActionRegistry registry = launched_registry();
    orvo_ui::PersistedDocument document;
    write_settings(document, ViewSettings{});
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(registry.deliver({"git_client.action", R"({"SetWrapLines":"yes"})"}, document));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(log.starts_with("action dispatch failed: Set wrap lines (Git): ")) << log;
    EXPECT_EQ(peek_settings(document), ViewSettings{});
}

// Those who follow dispatches hear each one twice, before and after, by its label, and the report
// carries the failure.
TEST(SettingActions, ListenersHearANoticeBeforeAndAReportAfterEachDispatch) {
    orvo_ui::ActionRegistry registry = launched_registry();
    std::vector<std::string> heard;
    registry.listen([&](const orvo_ui::DispatchEvent& event) {
        const bool before = event.stage == orvo_ui::DispatchEvent::Stage::Before;
        heard.push_back((before ? "before " : "after ") + event.context.label +
                        (event.failure ? " failed" : ""));
    });
    orvo_ui::PersistedDocument document;
    ::testing::internal::CaptureStderr();
    registry.deliver({"git_client.action", R"({"SetWrapLines":{"on":true}})"}, document);
    registry.deliver({"git_client.action", R"({"SetWrapLines":"yes"})"}, document);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(heard,
              (std::vector<std::string>{"before Set wrap lines", "after Set wrap lines",
                                        "before Set wrap lines", "after Set wrap lines failed"}));
    EXPECT_TRUE(peek_settings(document).wrap_lines) << "the first one was applied";
}

} // namespace
} // namespace git_client
