#include "orvo_ui/accessibility/qt_accessibility.hpp"

#include "orvo_ui/accessibility/qt_access_node.hpp"
#include "orvo_ui/application/application.hpp"

#include <QAccessibleWidget>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_set>
#include <utility>

namespace orvo_ui::detail {
namespace {

// The window's own accessible object: the root node's texts, and the top-level nodes as
// children. It asks the widget for the tree on every call rather than keeping it, because Qt
// keeps this object until the widget's QObject part is destroyed, after the tree is gone.
class WindowInterface final : public QAccessibleWidget {
  public:
    explicit WindowInterface(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    [[nodiscard]] int childCount() const override {
        AccessibleTree* nodes = tree();
        return nodes ? static_cast<int>(nodes->top_level().size()) : 0;
    }

    [[nodiscard]] QAccessibleInterface* child(int index) const override {
        AccessibleTree* nodes = tree();
        if (!nodes || index < 0 || index >= static_cast<int>(nodes->top_level().size()))
            return nullptr;
        return nodes->top_level()[static_cast<size_t>(index)];
    }

    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
        AccessibleTree* nodes = tree();
        if (!nodes)
            return -1;
        const std::vector<NodeInterface*>& children = nodes->top_level();
        const auto found = std::find(children.begin(), children.end(), child);
        return found == children.end() ? -1 : static_cast<int>(found - children.begin());
    }

    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override {
        AccessibleTree* nodes = tree();
        return nodes ? node_at(nodes->top_level(), {x, y}) : nullptr;
    }

    [[nodiscard]] QAccessibleInterface* focusChild() const override {
        AccessibleTree* nodes = tree();
        return nodes ? nodes->focused() : nullptr;
    }

    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        AccessibleTree* nodes = tree();
        if (nodes && kind == QAccessible::Name && !nodes->root().label.empty())
            return QString::fromStdString(nodes->root().label);
        if (nodes && kind == QAccessible::Description)
            return QString::fromStdString(nodes->root().description);
        return QAccessibleWidget::text(kind);
    }

  private:
    [[nodiscard]] AccessibleTree* tree() const {
        auto* owner = dynamic_cast<AccessibleTreeOwner*>(widget());
        return owner ? &owner->accessible_tree() : nullptr;
    }
};

QAccessibleInterface* window_factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !dynamic_cast<AccessibleTreeOwner*>(object))
        return nullptr;
    return new WindowInterface(widget);
}

void notify(QAccessibleInterface* target, QAccessible::Event kind) {
    QAccessibleEvent event(target, kind);
    QAccessible::updateAccessibility(&event);
}

// The key under which a node's accessible object is kept: its id, or else its place under its
// parent, suffixed until no other node of this frame has it. Every key must be free, or the
// node's accessible object would not be tracked and would outlive the tree.
std::string key_of(const AccessNode& node, std::string_view parent_key, size_t index,
                   const std::unordered_map<std::string, NodeInterface*>& taken) {
    if (!node.id.empty() && !taken.contains(node.id))
        return node.id;
    const std::string place = std::string(parent_key) + "#" + std::to_string(index);
    std::string key = place;
    for (int suffix = 2; taken.contains(key); ++suffix)
        key = place + "~" + std::to_string(suffix);
    return key;
}

// The focused node that comes last in tree order: an overlay's nodes follow the window's, so
// its input wins over the window's own input that still counts itself focused beneath it.
NodeInterface* last_focused(const std::vector<NodeInterface*>& nodes) {
    NodeInterface* found = nullptr;
    for (NodeInterface* node : nodes) {
        if (node->node().focused)
            found = node;
        if (NodeInterface* below = last_focused(node->children()))
            found = below;
    }
    return found;
}

// A parent whose children were replaced; its old list is kept to tell a reorder from additions
// and removals.
struct ChildList {
    QAccessibleInterface* parent;
    std::vector<NodeInterface*> before;
    std::vector<NodeInterface*> after;
};

} // namespace

// What one synchronisation found, reported to Qt once the new structure is complete.
struct AccessibleTree::Report {
    std::vector<std::pair<NodeInterface*, NodeChanges>> changed;
    std::unordered_set<const NodeInterface*> created;
    std::vector<ChildList> child_lists;
};

AccessibleTree::AccessibleTree(QWidget& window, const Application& application, Perform perform)
    : window_(window), application_(application), perform_(std::move(perform)) {
    QAccessible::installFactory(window_factory); // once: Qt ignores a factory it already has
}

AccessibleTree::~AccessibleTree() {
    for (const auto& [key, node] : by_key_)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(node));
}

void AccessibleTree::frame_drawn() {
    if (QAccessible::isActive())
        synchronise();
    else
        stale_ = true;
}

const std::vector<NodeInterface*>& AccessibleTree::top_level() {
    if (stale_)
        synchronise();
    return top_level_;
}

NodeInterface* AccessibleTree::focused() const {
    return last_focused(top_level_);
}

QAccessibleInterface* AccessibleTree::window_interface() const {
    return QAccessible::queryAccessibleInterface(&window_);
}

QRect AccessibleTree::on_screen(const Rect& rect) const {
    const QPoint top_left(static_cast<int>(std::lround(rect.x)),
                          static_cast<int>(std::lround(rect.y)));
    return {window_.mapToGlobal(top_left),
            QSize(static_cast<int>(std::lround(rect.w)), static_cast<int>(std::lround(rect.h)))};
}

bool AccessibleTree::perform(std::string_view node_id, const AccessAction& action) const {
    return perform_(node_id, action);
}

void AccessibleTree::synchronise() {
    stale_ = false;
    AccessNode root = application_.accessibility();
    std::vector<AccessNode> nodes = std::move(root.children);
    root.children.clear();
    const bool renamed = root.label != root_.label;
    const bool redescribed = root.description != root_.description;
    root_ = std::move(root);
    NodeInterface* const focus_before = focused();

    std::unordered_map<std::string, NodeInterface*> previous = std::exchange(by_key_, {});
    Report report;
    std::vector<NodeInterface*> before = std::move(top_level_);
    top_level_ = adopt(std::move(nodes), nullptr, {}, previous, report);
    // Compared while every node of the old tree still lives: the removed ones are deleted below.
    NodeInterface* const focus_after = focused();
    const bool focus_moved = focus_after != focus_before;
    report.child_lists.push_back({window_interface(), std::move(before), top_level_});

    // Whatever was not adopted is gone: announce it while its parent still answers for it.
    std::unordered_set<const NodeInterface*> removed;
    for (const auto& [key, node] : previous) {
        notify(node, QAccessible::ObjectDestroyed);
        removed.insert(node);
    }
    for (const auto& [key, node] : previous)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(node));

    // Additions and removals are announced per node; a parent is told to reorder only when the
    // children it kept changed places.
    const auto kept = [&](const NodeInterface* node) {
        return !report.created.contains(node) && !removed.contains(node);
    };
    for (const ChildList& list : report.child_lists) {
        std::vector<NodeInterface*> kept_before;
        std::vector<NodeInterface*> kept_after;
        std::copy_if(list.before.begin(), list.before.end(), std::back_inserter(kept_before), kept);
        std::copy_if(list.after.begin(), list.after.end(), std::back_inserter(kept_after), kept);
        if (kept_before != kept_after)
            notify(list.parent, QAccessible::ObjectReorder);
    }
    for (const NodeInterface* node : report.created)
        notify(const_cast<NodeInterface*>(node), QAccessible::ObjectCreated);

    for (const auto& [node, changes] : report.changed) {
        if (changes.name)
            notify(node, QAccessible::NameChanged);
        if (changes.description)
            notify(node, QAccessible::DescriptionChanged);
        if (changes.location)
            notify(node, QAccessible::LocationChanged);
        if (changes.states_changed()) {
            QAccessibleStateChangeEvent event(node, changes.states);
            QAccessible::updateAccessibility(&event);
        }
        // Qt 5.15's bridge reads which events listeners want once, when the application starts,
        // and passes a state change on only when one was wanted then: a screen reader started
        // later would never hear a selection. A selection event it announces to every listener,
        // as its source's selected state.
        if (changes.states.selected)
            notify(node, node->node().selected ? QAccessible::SelectionAdd
                                               : QAccessible::SelectionRemove);
        if (changes.value) {
            QAccessibleTextUpdateEvent event(node, 0, changes.old_value,
                                             node->text(QAccessible::Value));
            QAccessible::updateAccessibility(&event);
        }
    }
    if (renamed)
        notify(window_interface(), QAccessible::NameChanged);
    if (redescribed)
        notify(window_interface(), QAccessible::DescriptionChanged);
    // A node created focused counts too; when no node keeps the focus the window has it.
    if (focus_moved)
        notify(focus_after ? focus_after : window_interface(), QAccessible::Focus);
}

std::vector<NodeInterface*>
AccessibleTree::adopt(std::vector<AccessNode> nodes, NodeInterface* parent,
                      std::string_view parent_key,
                      std::unordered_map<std::string, NodeInterface*>& previous, Report& report) {
    std::vector<NodeInterface*> adopted;
    adopted.reserve(nodes.size());
    for (size_t index = 0; index < nodes.size(); ++index) {
        AccessNode& node = nodes[index];
        std::string key = key_of(node, parent_key, index, by_key_);
        NodeInterface* accessible = nullptr;
        if (auto found = previous.extract(key)) {
            accessible = found.mapped();
        } else {
            accessible = new NodeInterface(*this);
            QAccessible::registerAccessibleInterface(accessible); // Qt owns it from now on
            report.created.insert(accessible);
        }
        const std::string& own_key = by_key_.emplace(std::move(key), accessible).first->first;
        std::vector<AccessNode> children = std::move(node.children);
        node.children.clear();
        NodeChanges changes = accessible->update(std::move(node), parent);
        if (!report.created.contains(accessible) && changes.any())
            report.changed.emplace_back(accessible, std::move(changes));
        std::vector<NodeInterface*> before = accessible->children();
        accessible->set_children(adopt(std::move(children), accessible, own_key, previous, report));
        if (!before.empty() || !accessible->children().empty())
            report.child_lists.push_back({accessible, std::move(before), accessible->children()});
        adopted.push_back(accessible);
    }
    return adopted;
}

} // namespace orvo_ui::detail
