/*
 * Tests the accessibility tree and its actions. AccessNode::with_children builds a node from a
 * label, description and children; find searches by id through nested groups and returns a pointer
 * into the tree or null. Among the action kinds checked, AccessAction::activates holds only for
 * Default and Click.
 */
#include "orvo_ui/base/accessibility.hpp"

#include <gtest/gtest.h>

namespace {

using orvo_ui::AccessNode;
using orvo_ui::AccessRole;

// Builds a childless node from an id and a role alone.
AccessNode leaf(std::string id, AccessRole role) {
    AccessNode node;
    node.id = std::move(id);
    node.role = role;
    return node;
}

TEST(AccessNode, FindsNodesAtAnyDepth) {
    AccessNode group =
        AccessNode::with_children("Tabs", "", {leaf("git.screen.changes", AccessRole::Tab)});
    // with_children takes no id, so the group's id is set afterwards.
    group.id = "tabs";
    const AccessNode root = AccessNode::with_children(
        "Git Client", "Open a repository", {leaf("git.open-path", AccessRole::TextInput), group});
    EXPECT_EQ(root.label, "Git Client");
    EXPECT_EQ(root.description, "Open a repository");
    ASSERT_NE(root.find("git.screen.changes"), nullptr);
    EXPECT_EQ(root.find("git.screen.changes")->role, AccessRole::Tab);
    // find returns the address of the node inside root, not a copy.
    EXPECT_EQ(root.find("tabs"), &root.children[1]);
    EXPECT_EQ(root.find("git.missing"), nullptr);
}

TEST(AccessAction, OnlyDefaultAndClickActivate) {
    using orvo_ui::AccessAction;
    using orvo_ui::AccessActionKind;
    EXPECT_TRUE(AccessAction::of(AccessActionKind::Default).activates());
    EXPECT_TRUE(AccessAction::of(AccessActionKind::Click).activates());
    EXPECT_FALSE(AccessAction::of(AccessActionKind::Focus).activates());
    EXPECT_FALSE(AccessAction::set_value("x").activates());
}

} // namespace
