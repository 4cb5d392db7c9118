// Internal to orvo_ui (includes Qt): one semantic node as Qt sees an accessible object, with its
// actions and, for text inputs, its text. The node never changes anything itself: every action
// goes to the application through the tree that owns the node.
#pragma once

#include "orvo_ui/base/accessibility.hpp"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPoint>
#include <QString>
#include <vector>

namespace orvo_ui::detail {

class AccessibleTree;

// What changed in a node when a new frame's copy of it was taken.
struct NodeChanges {
    bool name = false;
    bool description = false;
    bool location = false;
    bool value = false;
    QString old_value;         // when the value changed
    QAccessible::State states; // the states that flipped

    [[nodiscard]] bool states_changed() const { return states != QAccessible::State(); }
    [[nodiscard]] bool any() const {
        return name || description || location || value || states_changed();
    }
};

class NodeInterface final : public QAccessibleInterface,
                            public QAccessibleActionInterface,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
  public:
    explicit NodeInterface(AccessibleTree& tree) : tree_(tree) {}

    // Takes the node of a new frame (its children are adopted separately) and answers what an
    // assistive technology has to be told about.
    NodeChanges update(AccessNode node, NodeInterface* parent);
    void set_children(std::vector<NodeInterface*> children) { children_ = std::move(children); }
    [[nodiscard]] const std::vector<NodeInterface*>& children() const { return children_; }
    [[nodiscard]] const AccessNode& node() const { return node_; }

    // QAccessibleInterface
    [[nodiscard]] bool isValid() const override { return true; }
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override;
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override;
    [[nodiscard]] QAccessibleInterface* parent() const override;
    [[nodiscard]] QAccessibleInterface* child(int index) const override;
    [[nodiscard]] int childCount() const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override;
    [[nodiscard]] QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString& text) override;
    [[nodiscard]] QRect rect() const override;
    [[nodiscard]] QAccessible::Role role() const override;
    [[nodiscard]] QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleActionInterface
    [[nodiscard]] QStringList actionNames() const override;
    void doAction(const QString& name) override;
    [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // QAccessibleTextInterface. The node carries no caret or selection, so none is reported;
    // setting them is passed on.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    [[nodiscard]] int selectionCount() const override { return 0; }
    void addSelection(int start, int end) override { select(start, end); }
    void removeSelection(int) override {}
    void setSelection(int, int start, int end) override { select(start, end); }
    [[nodiscard]] int cursorPosition() const override { return characterCount(); }
    void setCursorPosition(int position) override { select(position, position); }
    [[nodiscard]] QString text(int start, int end) const override;
    [[nodiscard]] int characterCount() const override { return static_cast<int>(value_.size()); }
    [[nodiscard]] QRect characterRect(int) const override { return {}; }
    [[nodiscard]] int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    [[nodiscard]] QString attributes(int offset, int* start, int* end) const override;

    // QAccessibleEditableTextInterface: every edit replaces the whole text.
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override;

  private:
    [[nodiscard]] bool is_input() const { return node_.role == AccessRole::TextInput; }
    [[nodiscard]] bool is_pressable() const;
    void select(int start, int end);
    void perform(const AccessAction& action);

    AccessibleTree& tree_;
    AccessNode node_;
    QString value_; // the node's value as Qt counts characters
    NodeInterface* parent_ = nullptr;
    std::vector<NodeInterface*> children_;
};

// The smallest of the nodes whose rectangle holds the screen point (a row's buttons lie inside
// the row); nothing when none does.
[[nodiscard]] NodeInterface* node_at(const std::vector<NodeInterface*>& nodes, QPoint point);

} // namespace orvo_ui::detail
