// Semantic nodes that describe the window for assistive technology and automation, and the
// actions that can be performed on them.
#pragma once

#include "orvo_ui/base/geometry.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvo_ui {

// The numeric values are stable codes that callers may store or pass through.
enum class AccessRole : uint8_t {
    Group = 0, // a container without a role of its own (the root)
    Tab = 6,
    ListItem = 9,
    Button = 17,
    TextInput = 24,
    StatusText = 33,
};

struct AccessNode {
    // Stable identifier by which scripts address the control.
    std::string id;
    std::string label;
    std::string description;
    AccessRole role = AccessRole::Group;
    bool selected = false;
    bool focused = false;
    // Hit rectangle of the control in the last frame (logical pixels).
    Rect rect;
    // Text inputs: the current text.
    std::string value;
    std::vector<AccessNode> children;

    // A container node, e.g. the root of a window.
    [[nodiscard]] static AccessNode with_children(std::string label, std::string description,
                                                  std::vector<AccessNode> children);

    // Depth-first search of this node and its descendants; nothing when no node has the id.
    [[nodiscard]] const AccessNode* find(std::string_view node_id) const;
};

enum class AccessActionKind : uint8_t {
    Default,          // the control's main action
    Click,            // a press on the control
    Focus,            // move keyboard focus to the control
    SetValue,         // replace a text input's whole text with value
    ReplaceSelection, // replace the selected text (or insert at the caret) with value
    SetSelection,     // select the bytes start..end of a text input's text
};

struct AccessAction {
    AccessActionKind kind = AccessActionKind::Default;
    std::string value;
    size_t start = 0;
    size_t end = 0;

    [[nodiscard]] static AccessAction of(AccessActionKind kind) {
        AccessAction action;
        action.kind = kind;
        return action;
    }
    [[nodiscard]] static AccessAction set_value(std::string value) {
        return {AccessActionKind::SetValue, std::move(value), 0, 0};
    }
    [[nodiscard]] static AccessAction replace_selection(std::string value) {
        return {AccessActionKind::ReplaceSelection, std::move(value), 0, 0};
    }
    [[nodiscard]] static AccessAction set_selection(size_t start, size_t end) {
        return {AccessActionKind::SetSelection, {}, start, end};
    }

    // True for the two kinds that activate a control like a press.
    [[nodiscard]] bool activates() const {
        return kind == AccessActionKind::Default || kind == AccessActionKind::Click;
    }
};

} // namespace orvo_ui
