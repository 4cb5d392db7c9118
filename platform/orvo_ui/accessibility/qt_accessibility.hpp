// Internal to orvo_ui (includes Qt): publishes an application's semantic tree to assistive
// technology through Qt's accessibility layer. The window's accessible object has one child per
// semantic node; a node keeps its accessible object from frame to frame while its id lives, so
// an assistive technology can hold on to it.
#pragma once

#include "orvo_ui/base/accessibility.hpp"
#include "orvo_ui/base/geometry.hpp"

#include <QAccessibleInterface>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvo_ui {
class Application;
}

namespace orvo_ui::detail {

class NodeInterface;

class AccessibleTree {
  public:
    // Performs an accessibility action the way an input event is delivered (the window repaints
    // and drains outgoing actions); answers whether the application handled it.
    using Perform = std::function<bool(std::string_view node_id, const AccessAction& action)>;

    AccessibleTree(QWidget& window, const Application& application, Perform perform);
    ~AccessibleTree();
    AccessibleTree(const AccessibleTree&) = delete;
    AccessibleTree& operator=(const AccessibleTree&) = delete;

    // After every frame. While no assistive technology listens this only notes that the tree
    // is out of date; otherwise it takes the new tree and reports what changed.
    void frame_drawn();

    // The nodes under the window, brought up to date first when frames were drawn unobserved.
    [[nodiscard]] const std::vector<NodeInterface*>& top_level();
    [[nodiscard]] const AccessNode& root() const { return root_; }
    // The node that has the keyboard: the last focused one in tree order.
    [[nodiscard]] NodeInterface* focused() const;

    [[nodiscard]] QWidget& window() const { return window_; }
    [[nodiscard]] QAccessibleInterface* window_interface() const;
    // A rectangle of logical window pixels on the screen.
    [[nodiscard]] QRect on_screen(const Rect& rect) const;
    bool perform(std::string_view node_id, const AccessAction& action) const;

  private:
    struct Report;
    void synchronise();
    // Takes over the accessible objects of the nodes' keys from `previous` (creating the
    // missing ones) and answers them in order.
    [[nodiscard]] std::vector<NodeInterface*>
    adopt(std::vector<AccessNode> nodes, NodeInterface* parent, std::string_view parent_key,
          std::unordered_map<std::string, NodeInterface*>& previous, Report& report);

    QWidget& window_;
    const Application& application_;
    Perform perform_;
    bool stale_ = true;
    AccessNode root_; // without children
    std::vector<NodeInterface*> top_level_;
    std::unordered_map<std::string, NodeInterface*> by_key_;
};

// A widget that publishes a tree derives from this too, so that Qt's accessible factory finds
// the tree behind the widget.
class AccessibleTreeOwner {
  public:
    [[nodiscard]] virtual AccessibleTree& accessible_tree() = 0;

  protected:
    ~AccessibleTreeOwner() = default;
};

} // namespace orvo_ui::detail
