#include "actions/view_action.hpp"
#include "app/git_client_app.hpp"
#include "launch/setting_actions.hpp"
#include "settings/view_settings.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

// The layout switch must stick: the action it raises reaches the document, so the next update,
// which follows the document, keeps the new layout instead of reading the old one back.
TEST(SettingActions, ARaisedLayoutChangeSurvivesTheNextUpdate) {
    orvo_ui::PersistedDocument document;
    GitClientApp app(RepoSnapshot{}, DiffTable{});
    app.update(document);
    ASSERT_EQ(app.settings().diff_layout, DiffLayout::Unified);

    app.toggle_diff_layout();
    const auto raised = app.take_outgoing_action();
    ASSERT_TRUE(raised);
    apply_outgoing_setting(*raised, document);
    app.update(document);
    EXPECT_EQ(app.settings().diff_layout, DiffLayout::Split);
    EXPECT_EQ(peek_settings(document).diff_layout, DiffLayout::Split);
}

TEST(SettingActions, AnUndecodablePayloadLeavesTheDocumentAlone) {
    orvo_ui::PersistedDocument document;
    write_settings(document, ViewSettings{});
    apply_outgoing_setting({"git_client.action", "{\"SetWrapLines\":\"yes\"}"}, document);
    EXPECT_EQ(peek_settings(document), ViewSettings{});
}

} // namespace
} // namespace git_client
