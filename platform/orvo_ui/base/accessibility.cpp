/*
 * Builds container nodes and looks nodes up by id in a semantic tree.
 */
#include "orvo_ui/base/accessibility.hpp"

#include <utility>

namespace orvo_ui {

AccessNode AccessNode::with_children(std::string label, std::string description,
                                     std::vector<AccessNode> children) {
    AccessNode node;
    node.label = std::move(label);
    node.description = std::move(description);
    node.children = std::move(children);
    return node;
}

// Pre-order search: the node itself, then each child's whole subtree in order, so among duplicate
// ids the first in tree order wins.
const AccessNode* AccessNode::find(std::string_view node_id) const {
    if (id == node_id)
        return this;
    for (const AccessNode& child : children)
        if (const AccessNode* found = child.find(node_id))
            return found;
    return nullptr;
}

} // namespace orvo_ui
