/*
 * Presents one AccessNode from the application's semantic tree to Qt as an accessible object. Each
 * frame, update compares the new copy with the stored one and reports what an assistive technology
 * must hear. Qt's queries are answered from that stored node and from a UTF-16 copy of its value.
 * Every action and edit is sent back to the application through the owning tree, keyed by the
 * node's id. The shown state changes only when the next frame arrives. node_at chooses among
 * sibling nodes for hit tests.
 */
#include "orvo_ui/accessibility/qt_access_node.hpp"

#include "orvo_ui/accessibility/qt_accessibility.hpp"
#include "orvo_ui/text/qt_text.hpp"

#include <QWidget>
#include <algorithm>
#include <limits>
#include <utility>

namespace orvo_ui::detail {
namespace {

// Qt 5.15's bridge offers no accessible id and answers GetAttributes with an empty set, so the
// description is the only text besides the name that a client can read. Scripts find every
// control by its id there, so a node with an id publishes it even when it describes itself (a
// text input's placeholder); a screen reader adds at most a short word after the name.
const std::string& published_description(const AccessNode& node) {
    // An empty id falls back to the description.
    return node.id.empty() ? node.description : node.id;
}

} // namespace

NodeChanges NodeInterface::update(AccessNode node, NodeInterface* parent) {
    NodeChanges changes;
    changes.name = node.label != node_.label;
    // Comparing the published text means a description change hidden behind an id raises no event.
    changes.description = published_description(node) != published_description(node_);
    changes.location = node.rect != node_.rect;
    changes.states.selected = node.selected != node_.selected;
    changes.states.focused = node.focused != node_.focused;
    if (node.value != node_.value) {
        changes.value = true;
        // value_ is only rebuilt when the value differs. The old text is kept for the text-update
        // event that reports the change.
        changes.old_value = std::exchange(value_, QString::fromStdString(node.value));
    }
    // The new node replaces the old one only after every comparison has read both copies.
    node_ = std::move(node);
    parent_ = parent;
    return changes;
}

QWindow* NodeInterface::window() const {
    return tree_.window().windowHandle();
}

QAccessibleInterface* NodeInterface::childAt(int x, int y) const {
    return node_at(children_, {x, y});
}

QAccessibleInterface* NodeInterface::parent() const {
    // Top-level nodes have no parent node, so the window's accessible object answers as their
    // parent.
    if (parent_)
        return parent_;
    return tree_.window_interface();
}

QAccessibleInterface* NodeInterface::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return children_[static_cast<size_t>(index)];
}

int NodeInterface::childCount() const {
    return static_cast<int>(children_.size());
}

int NodeInterface::indexOfChild(const QAccessibleInterface* child) const {
    const auto found = std::find(children_.begin(), children_.end(), child);
    return found == children_.end() ? -1 : static_cast<int>(found - children_.begin());
}

QString NodeInterface::text(QAccessible::Text kind) const {
    switch (kind) {
    case QAccessible::Name:
        return QString::fromStdString(node_.label);
    case QAccessible::Description:
        return QString::fromStdString(published_description(node_));
    case QAccessible::Value:
        // Only text inputs expose a value. Other roles answer with an empty string.
        return is_input() ? value_ : QString();
    default:
        return {};
    }
}

void NodeInterface::setText(QAccessible::Text kind, const QString& text) {
    // value_ is left untouched here. The new text appears only once the application's next frame
    // passes through update.
    if (kind == QAccessible::Value && is_input())
        perform(AccessAction::set_value(to_utf8(text)));
}

QRect NodeInterface::rect() const {
    return tree_.on_screen(node_.rect);
}

QAccessible::Role NodeInterface::role() const {
    switch (node_.role) {
    case AccessRole::Tab:
        return QAccessible::PageTab;
    case AccessRole::ListItem:
        return QAccessible::ListItem;
    case AccessRole::Button:
        return QAccessible::Button;
    case AccessRole::TextInput:
        return QAccessible::EditableText;
    case AccessRole::StatusText:
        return QAccessible::StaticText;
    case AccessRole::Group:
        return QAccessible::Grouping;
    }
    // Roles not handled by the switch report NoRole.
    return QAccessible::NoRole;
}

QAccessible::State NodeInterface::state() const {
    QAccessible::State state;
    const bool choosable = node_.role == AccessRole::Tab || node_.role == AccessRole::ListItem;
    state.selectable = choosable;
    state.selected = node_.selected;
    state.focusable = is_input();
    state.focused = node_.focused;
    state.editable = is_input();
    state.selectableText = is_input();
    return state;
}

void* NodeInterface::interface_cast(QAccessible::InterfaceType type) {
    switch (type) {
    case QAccessible::ActionInterface:
        return static_cast<QAccessibleActionInterface*>(this);
    case QAccessible::TextInterface:
        // The text interfaces are offered only for inputs, so Qt never reads text ranges from
        // buttons or tabs.
        return is_input() ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
    case QAccessible::EditableTextInterface:
        return is_input() ? static_cast<QAccessibleEditableTextInterface*>(this) : nullptr;
    default:
        return nullptr;
    }
}

bool NodeInterface::is_pressable() const {
    return node_.role == AccessRole::Tab || node_.role == AccessRole::ListItem ||
           node_.role == AccessRole::Button;
}

QStringList NodeInterface::actionNames() const {
    if (is_pressable())
        return {pressAction()};
    if (is_input())
        return {setFocusAction()};
    return {};
}

void NodeInterface::doAction(const QString& name) {
    // Both the action name and the role must match. A name not offered by actionNames does
    // nothing.
    if (name == pressAction() && is_pressable())
        perform(AccessAction::of(AccessActionKind::Default));
    else if (name == setFocusAction() && is_input())
        perform(AccessAction::of(AccessActionKind::Focus));
}

QString NodeInterface::text(int start, int end) const {
    // With 5 characters, start -3 and end 100 become 0 and 5. An end before start is raised to
    // start, which gives an empty string.
    start = std::clamp(start, 0, characterCount());
    end = std::clamp(end, start, characterCount());
    return value_.mid(start, end - start);
}

QString NodeInterface::attributes(int, int* start, int* end) const {
    *start = 0;
    *end = characterCount();
    return {};
}

void NodeInterface::replaceText(int start, int end, const QString& text) {
    start = std::clamp(start, 0, characterCount());
    end = std::clamp(end, start, characterCount());
    // The whole edited text is sent, not a delta. For value "abc", replacing 1..2 with "X" sends
    // "aXc".
    perform(AccessAction::set_value(to_utf8(value_.left(start) + text + value_.mid(end))));
}

void NodeInterface::select(int start, int end) {
    // Qt passes UTF-16 unit positions, while the action takes byte offsets into node_.value. Each
    // end is clamped, converted, and the pair is ordered so that the start is never greater than
    // the end.
    const Utf16Index index(node_.value);
    const auto byte = [&](int unit) {
        return index.byte_of(std::clamp(unit, 0, characterCount()));
    };
    perform(AccessAction::set_selection(byte(std::min(start, end)), byte(std::max(start, end))));
}

void NodeInterface::perform(const AccessAction& action) {
    // The application finds its node by this id.
    tree_.perform(node_.id, action);
}

NodeInterface* node_at(const std::vector<NodeInterface*>& nodes, QPoint point) {
    NodeInterface* smallest = nullptr;
    // width × height is computed in long long so a large rectangle cannot overflow int.
    long long smallest_area = std::numeric_limits<long long>::max();
    for (NodeInterface* node : nodes) {
        const QRect rect = node->rect();
        const long long area = static_cast<long long>(rect.width()) * rect.height();
        // The strict comparison keeps the earlier node when two areas are equal. For a 400×40 row
        // holding an 80×40 button under the point, the areas 16000 and 3200 make the button win.
        if (rect.contains(point) && area < smallest_area) {
            smallest = node;
            smallest_area = area;
        }
    }
    return smallest;
}

} // namespace orvo_ui::detail
