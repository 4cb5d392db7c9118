// Accessibility actions by node id: the three text inputs take text actions directly (no focus
// needed) and are focused by any other action; every other control is activated by a press at
// the centre of its node, so an activation behaves exactly like the pointer, confirmations
// included.
#include "ui/accessibility_tree.hpp"
#include "ui/frame_parts.hpp"

#include <array>

namespace git_client {
namespace {

struct InputNode {
    std::string_view node_id;
    FocusedInput index;
};
constexpr std::array<InputNode, 3> input_nodes = {{
    {"git.commit-message", FocusedInput::CommitMessage},
    {"git.new-branch-name", FocusedInput::BranchName},
    {"git.open-path", FocusedInput::RepositoryPath},
}};
constexpr std::string_view open_button_id = "git.open-repository";

} // namespace

bool GitClientApp::perform_action(std::string_view node_id, const orvo_ui::AccessAction& action) {
    for (const InputNode& node : input_nodes) {
        if (node.node_id != node_id)
            continue;
        if (!ui::text_input(*this, node.index)->perform_action(action))
            focus_input(node.index);
        return true;
    }
    if (!action.activates())
        return false;
    if (node_id == open_button_id && no_repository_) {
        open_repository_from_input();
        return true;
    }
    if (no_repository_)
        return false;
    const std::optional<orvo_ui::Rect> rect = ui::semantic_node_rect(*this, node_id);
    if (!rect)
        return false;
    ui::frame_click(*this, rect->centre());
    return true;
}

} // namespace git_client
